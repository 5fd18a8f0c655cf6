/*
 * Builds the song plans as plain data; no sound is made here. SongWriter walks a plan's sections
 * in order, and each section picks one of the plan's progressions by index. The writer composes
 * its tunes over the last progression, so the sections with kLead use index 2 to keep melody and
 * chords in agreement. Section rows are positional and must follow the field order of the struct.
 */
#include "song_plan.h"

namespace sb::music {

namespace {

constexpr std::array<int, 7> kNaturalMinor{0, 2, 3, 5, 7, 8, 10};
constexpr std::array<int, 7> kPhrygian{0, 1, 3, 5, 7, 8, 10};
// Differs from the natural minor in the seventh step alone. With 11 there, the chord on degree 4
// takes offsets 7, 11 and 14, a major chord that pulls back to the root.
constexpr std::array<int, 7> kHarmonicMinor{0, 2, 3, 5, 7, 8, 11};

constexpr uint32_t kFull = kDrums | kBass | kArp | kPad;

/// D minor at 118 beats a minute: a cold intro, driving verses, a chorus with the theme.
SongPlan ContainmentBreach() {
    SongPlan song;
    song.name = "containment_breach";
    song.title = "Containment Breach";
    song.bpm = 118;
    song.tonic = 38;
    song.scale = kNaturalMinor;
    song.seed = 11;
    // Four chords each, matching the four-bar tunes, so a tune meets the same chords every time it
    // repeats.
    song.progressions = {{0, 0, 5, 5}, {0, 5, 2, 6}, {5, 6, 0, 4}};
    // The Driving choruses exceed 0.6 in brightness, which switches the hats to sixteenths; the
    // verses at 0.45 and 0.5 keep eighths.
    song.sections = {
        {8, kDrone | kPad | kBells, Groove::HalfTime, 0, 0, 0.2f, false, true},
        {16, kFull | kBells, Groove::Driving, 1, 0, 0.45f, true, true},
        {16, kFull | kLead, Groove::Driving, 2, 0, 0.8f, true, false},
        {8, kDrone | kPad | kBells | kBass, Groove::HalfTime, 0, 0, 0.25f, true, true},
        {16, kFull | kBells, Groove::Driving, 1, 0, 0.5f, true, true},
        {16, kFull | kLead, Groove::Driving, 2, 1, 0.9f, true, false},
        {6, kDrone | kPad | kBells, Groove::HalfTime, 0, 0, 0.2f, true, false, true},
    };
    return song;
}

/// E Phrygian at 92: heavy half-time steps through the specimen hall.
SongPlan SpecimenHall() {
    SongPlan song;
    song.name = "specimen_hall";
    song.title = "Specimen Hall";
    song.bpm = 92;
    song.tonic = 40;
    song.scale = kPhrygian;
    song.seed = 23;
    // Degree 1 is one semitone above the root in this scale, so 0 to 1 is the narrowest chord move
    // it has.
    song.progressions = {{0, 1, 0, 0}, {0, 1, 0, 6}, {5, 1, 0, 0}};
    song.sections = {
        {8, kDrone | kBells | kPad, Groove::HalfTime, 0, 0, 0.15f, false, true},
        {12, kDrums | kBass | kPad | kBells, Groove::HalfTime, 1, 0, 0.35f, true, true},
        {12, kDrums | kBass | kPad | kArp | kLead, Groove::HalfTime, 2, 0, 0.7f, true, false},
        {8, kDrums | kBass | kArp | kDrone, Groove::Gallop, 1, 0, 0.5f, true, true},
        {12, kDrums | kBass | kPad | kArp | kLead, Groove::HalfTime, 2, 1, 0.8f, true, false},
        {8, kDrone | kBells | kPad, Groove::HalfTime, 0, 0, 0.15f, true, false, true},
    };
    return song;
}

/// A harmonic minor at 140: a running gallop, for the fights.
SongPlan QuarantineRun() {
    SongPlan song;
    song.name = "quarantine_run";
    song.title = "Quarantine Run";
    song.bpm = 140;
    song.tonic = 45;
    song.scale = kHarmonicMinor;
    song.seed = 37;
    song.progressions = {{0, 0, 3, 4}, {0, 5, 3, 4}, {5, 3, 0, 4}};
    // The two lead sections near the end run together: the first has no riser and the second no
    // crash. The fourth section names kHats alone, so its drum pass plays neither kick nor snare.
    song.sections = {
        {8, kDrone | kArp | kPad, Groove::Gallop, 0, 0, 0.3f, false, true},
        {16, kFull, Groove::Gallop, 1, 0, 0.5f, true, true},
        {16, kFull | kLead, Groove::Gallop, 2, 0, 0.85f, true, false},
        {8, kPad | kBells | kBass | kHats, Groove::HalfTime, 0, 0, 0.3f, true, true},
        {8, kFull | kBells, Groove::Gallop, 1, 0, 0.55f, true, true},
        {16, kFull | kLead, Groove::Gallop, 2, 1, 0.9f, true, false},
        {8, kFull | kLead, Groove::Gallop, 2, 0, 0.9f, false, false},
        {8, kDrone | kPad | kBells, Groove::HalfTime, 0, 0, 0.25f, true, false, true},
    };
    return song;
}

}  // namespace

std::vector<SongPlan> Playlist() {
    // Each plan's name becomes a file name, so names must differ.
    return {ContainmentBreach(), SpecimenHall(), QuarantineRun()};
}

}  // namespace sb::music
