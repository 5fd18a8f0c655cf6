#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sb::music {

/// The parts a section can play.
enum Layer : uint32_t {
    kDrone = 1u << 0,
    kPad = 1u << 1,
    kBells = 1u << 2,
    kArp = 1u << 3,
    kBass = 1u << 4,
    kKick = 1u << 5,
    kSnare = 1u << 6,
    kHats = 1u << 7,
    kLead = 1u << 8,
};
inline constexpr uint32_t kDrums = kKick | kSnare | kHats;

/// How the drums and the bass move.
enum class Groove {
    HalfTime,  // kick and snare a bar apart, the bass holds
    Driving,   // a rock beat, eighths on the bass
    Gallop,    // "one, and-a" figures on kick and bass
};

/// A stretch of a song: its length, what plays and how.
struct Section {
    int bars = 8;
    uint32_t layers = 0;
    Groove groove = Groove::Driving;
    /// Which chord progression of the plan the section walks (one chord a bar, cycled).
    int progression = 0;
    /// The lead's tune: 0 the main theme, 1 the second.
    int theme = 0;
    /// How open the filters are, 0 dark to 1 bright.
    float brightness = 0.5f;
    /// A crash on the first beat; a riser and a snare fill in the last bar.
    bool crash = false;
    bool riser = false;
    /// The section fades to silence (the end of the song).
    bool fadeOut = false;
};

/// One piece of music: tempo, key and the sections in order.
struct SongPlan {
    /// The file name (without extension) and the title in its tags.
    std::string name;
    std::string title;
    float bpm = 120.0f;
    /// MIDI note of the key's root, in the bass register (38 = D2).
    int tonic = 38;
    /// The scale's seven steps in semitones from the root.
    std::array<int, 7> scale{0, 2, 3, 5, 7, 8, 10};
    /// Chord progressions as scale degrees (0 = the root's chord), one chord a bar.
    std::vector<std::vector<int>> progressions;
    std::vector<Section> sections;
    /// Picks the tunes: the same seed, the same song.
    uint32_t seed = 1;
};

/// The game's playlist: three pieces of moody laboratory action.
std::vector<SongPlan> Playlist();

}  // namespace sb::music
