// Writes the game's sounds as WAV files and its music as Ogg Vorbis files under music/:
//   soundgen [OUTPUT_FOLDER] [--wav FOLDER]
// (default assets/audio). --wav also writes the music as WAV there, for measuring.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "song_writer.h"
#include "synth.h"

namespace {

using namespace sb::sound;

// Renders each tone and adds it at its start time in seconds. The seed counts up from 1, so two
// noise layers in one sound differ, yet a new run gives the same samples. Because the sum is
// normalised, the tones' gains matter only relative to one another. What runs past `seconds` is
// cut.
Track Layered(float seconds, const std::vector<std::pair<Tone, float>>& layers) {
    Track track(seconds);
    uint32_t seed = 1;
    for (const auto& [tone, at] : layers) track.Mix(Render(tone, seed++), at);
    track.Normalise();
    track.FadeEdges(0.002f);
    return track;
}

// Noise fills the whole shot, a sine drops from 2.5 times `body` to `body` for weight, and a 30 ms
// square adds the click. The noise's decay is tied to the length: 0.28 s gives 1 / 0.084, about
// 11.9 per second, so a short or a long shot ends near 4% of its noise level.
Track Gunshot(float body, float crack, float seconds, float brightness) {
    return Layered(
        seconds,
        {
            {{Wave::Noise, 1, 1, seconds, 0.001f, 1.0f / (seconds * 0.3f), 1.0f, brightness}, 0},
            {{Wave::Sine, body * 2.5f, body, seconds * 0.6f, 0.001f, 12, 0.9f, 1}, 0},
            {{Wave::Square, crack, crack * 0.5f, 0.03f, 0.0005f, 60, 0.3f, 0.6f}, 0},
        });
}

// Two clicks 0.3 s apart, each a burst of noise with a falling square tone. The last tone ends at
// 0.37 s, so the rest of the 0.55 s is silence.
Track Reload() {
    return Layered(0.55f, {
                              {{Wave::Noise, 1, 1, 0.05f, 0.001f, 60, 1, 0.5f}, 0.0f},
                              {{Wave::Square, 1800, 1200, 0.04f, 0.001f, 80, 0.4f, 0.4f}, 0.0f},
                              {{Wave::Noise, 1, 1, 0.06f, 0.001f, 50, 1, 0.6f}, 0.3f},
                              {{Wave::Square, 2400, 1600, 0.05f, 0.001f, 70, 0.5f, 0.5f}, 0.32f},
                          });
}

Track Squelch(float from, float to, float seconds) {
    return Layered(seconds, {
                                {{Wave::Saw, from, to, seconds, 0.005f, 6, 0.8f, 0.15f}, 0},
                                {{Wave::Noise, 1, 1, seconds * 0.6f, 0.002f, 14, 0.6f, 0.2f}, 0},
                            });
}

// Starts a note every `step` seconds and lets each ring for `length`, so notes overlap when
// `length` is the longer. The octave above is quieter and dies faster, which brightens mainly the
// start. Two notes with 0.07 and 0.25 end at 0.32 s in a track of 0.39 s; the spare step is
// silent.
Track Chime(std::vector<int> notes, float step, float length) {
    std::vector<std::pair<Tone, float>> layers;
    for (size_t i = 0; i < notes.size(); ++i) {
        const float hz = NoteHz(notes[i]);
        layers.push_back({{Wave::Triangle, hz, hz, length, 0.004f, 7, 1, 1}, i * step});
        layers.push_back({{Wave::Sine, hz * 2, hz * 2, length, 0.004f, 10, 0.35f, 1}, i * step});
    }
    return Layered(step * notes.size() + length, layers);
}

/// A 16-second loop at 120 beats a minute: bass, an arpeggio and drums, in A minor.
Track MusicLoop() {
    const float beat = 0.5f;
    const int bars = 8;
    const float length = bars * 4 * beat;
    Track song(length + 2.0f);             // room for tails, folded back onto the start below
    const int roots[] = {45, 41, 48, 43};  // A2 F2 C3 G2, two bars each
    // Semitones above the root: 3 makes the A chord minor, 4 makes the others major.
    const int chordSteps[][3] = {{0, 3, 7}, {0, 4, 7}, {0, 4, 7}, {0, 4, 7}};
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = (bar / 2) % 4;
        const int root = roots[chord];
        for (int b = 0; b < 4; ++b) {
            const float t = (bar * 4 + b) * beat;
            song.Mix(
                Render({Wave::Saw, NoteHz(root), NoteHz(root), beat * 0.9f, 0.01f, 3, 0.5f, 0.08f}),
                t);
            song.Mix(Render({Wave::Sine, 110, 40, 0.25f, 0.001f, 14, 1.0f, 1}), t);  // kick
            // Beats two and four; the seed changes with bar and beat, so these hits do not repeat
            // the same noise.
            if (b % 2 == 1)
                song.Mix(Render({Wave::Noise, 1, 1, 0.18f, 0.001f, 22, 0.45f, 0.45f}, bar * 4 + b),
                         t);
            for (int eighth = 0; eighth < 2; ++eighth)
                song.Mix(Render({Wave::Noise, 1, 1, 0.04f, 0.0005f, 90, 0.12f, 0.9f}, 99 + b),
                         t + eighth * beat / 2);
            for (int sixteenth = 0; sixteenth < 4; ++sixteenth) {
                // Sixteen steps over three chord notes shift the pattern against the beat: the
                // four beats start on chord notes 0, 1, 2 and 0. The last sixteenth of a beat
                // jumps an octave, so the first beat over A plays 69, 72, 76, 81.
                const int step = (b * 4 + sixteenth) % 3;
                const int note = root + 24 + chordSteps[chord][step] + (sixteenth == 3 ? 12 : 0);
                song.Mix(Render({Wave::Square, NoteHz(note), NoteHz(note), beat / 4, 0.003f, 10,
                                 0.13f, 0.25f}),
                         t + sixteenth * beat / 4);
            }
        }
    }
    Track loop(length);
    // Sample 352800, at 16 s, is added to sample 0, and so on, so sound past the loop point
    // carries into the next pass instead of being cut.
    for (size_t i = 0; i < song.Size(); ++i) loop[i % loop.Size()] += song[i];
    // Levelled after the fold, which can raise the peak. There is no edge fade here, as it would
    // make a dip at each repeat.
    loop.Normalise(0.7f);
    return loop;
}

struct SoundPage {
    std::string name;
    std::function<Track()> make;
};

// The names become file names, so they must stay distinct: a second entry of the same name would
// overwrite the first. Each entry holds a function, so listing the sounds renders nothing.
std::vector<SoundPage> StarterSounds() {
    return {
        {"shot_pistol", [] { return Gunshot(160, 2200, 0.28f, 0.55f); }},
        {"shot_shotgun", [] { return Gunshot(90, 1400, 0.55f, 0.35f); }},
        {"shot_rifle", [] { return Gunshot(130, 2800, 0.22f, 0.7f); }},
        {"swing_knife",
         [] {
             return Layered(0.25f, {{{Wave::Noise, 1, 1, 0.25f, 0.06f, 14, 1, 0.12f}, 0},
                                    {{Wave::Sine, 900, 500, 0.2f, 0.05f, 15, 0.3f, 1}, 0}});
         }},
        {"shot_flamethrower",
         [] {
             // Decay 0 holds both noise layers level for the whole second, so the loop does not
             // pulse.
             Track t = Layered(1.0f, {{{Wave::Noise, 1, 1, 1.0f, 0.05f, 0, 1, 0.08f}, 0},
                                      {{Wave::Noise, 1, 1, 1.0f, 0.05f, 0, 0.3f, 0.5f}, 0}});
             // Acts on top of the 2 ms fade in Layered; the first and last samples are 0, so the
             // repeats join without a step.
             t.FadeEdges(0.02f);  // played in a loop while firing
             return t;
         }},
        {"reload", Reload},
        {"empty_click",
         [] {
             return Layered(0.06f, {{{Wave::Square, 2000, 1500, 0.05f, 0.0005f, 80, 1, 0.5f}, 0}});
         }},
        {"switch_weapon",
         [] {
             return Layered(0.2f,
                            {{{Wave::Noise, 1, 1, 0.08f, 0.001f, 40, 1, 0.5f}, 0},
                             {{Wave::Square, 1200, 1800, 0.06f, 0.001f, 50, 0.4f, 0.4f}, 0.08f}});
         }},
        {"enemy_hit", [] { return Squelch(320, 140, 0.18f); }},
        {"enemy_death", [] { return Squelch(260, 45, 0.7f); }},
        {"enemy_spit",
         [] {
             return Layered(0.3f, {{{Wave::Sine, 300, 900, 0.25f, 0.01f, 10, 1, 1}, 0},
                                   {{Wave::Noise, 1, 1, 0.2f, 0.005f, 16, 0.5f, 0.3f}, 0}});
         }},
        {"enemy_attack", [] { return Squelch(180, 90, 0.3f); }},
        {"player_hurt",
         [] {
             return Layered(0.35f, {{{Wave::Square, 220, 110, 0.3f, 0.002f, 9, 0.6f, 0.3f}, 0},
                                    {{Wave::Noise, 1, 1, 0.15f, 0.001f, 25, 0.6f, 0.4f}, 0}});
         }},
        {"pickup_ammo",
         [] {
             return Chime({72, 79}, 0.07f, 0.25f);
         }},
        {"pickup_health",
         [] {
             return Chime({67, 71, 74, 79}, 0.07f, 0.3f);
         }},
        {"pickup_weapon",
         [] {
             return Chime({60, 64, 67, 72, 76}, 0.06f, 0.4f);
         }},
        {"door_open",
         [] {
             return Layered(0.8f, {{{Wave::Saw, 70, 50, 0.8f, 0.05f, 3, 0.6f, 0.05f}, 0},
                                   {{Wave::Noise, 1, 1, 0.8f, 0.1f, 4, 0.4f, 0.05f}, 0}});
         }},
        {"switch_use",
         [] {
             // A heavy click, then the relay's rising hum as something opens.
             return Layered(0.6f, {{{Wave::Square, 900, 600, 0.04f, 0.001f, 60, 0.7f, 0.5f}, 0},
                                   {{Wave::Saw, 80, 160, 0.5f, 0.05f, 5, 0.5f, 0.1f}, 0.05f}});
         }},
        {"checkpoint",
         [] {
             return Chime({69, 76, 81}, 0.1f, 0.6f);
         }},
        {"upgrade",
         [] {
             return Chime({60, 67, 72, 79, 84}, 0.08f, 0.5f);
         }},
        {"ui_click",
         [] {
             return Layered(0.08f, {{{Wave::Sine, 1400, 900, 0.06f, 0.001f, 50, 1, 1}, 0},
                                    {{Wave::Noise, 1, 1, 0.02f, 0.0005f, 150, 0.3f, 0.8f}, 0}});
         }},
        {"level_won",
         [] {
             return Chime({60, 64, 67, 72, 67, 72, 76}, 0.12f, 0.6f);
         }},
        {"music_loop", MusicLoop},
    };
}

// Renders and writes one song at a time, each with its own writer, so no writer state passes
// between songs. Stops at the first failure; songs already written stay on disk.
bool WriteMusic(const std::filesystem::path& folder, const std::filesystem::path& wavFolder) {
    for (const sb::music::SongPlan& plan : sb::music::Playlist()) {
        sb::music::SongWriter writer(plan);
        const sb::music::StereoTrack song = writer.Render();
        const auto file = folder / (plan.name + ".ogg");
        if (!song.WriteOgg(file, 0.3f, plan.title)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", file.c_str());
            return false;
        }
        // An empty folder means no WAV copies were asked for.
        if (!wavFolder.empty() && !song.WriteWav(wavFolder / (plan.name + ".wav"))) {
            std::fprintf(stderr, "soundgen: cannot write %s.wav in %s\n", plan.name.c_str(),
                         wavFolder.c_str());
            return false;
        }
        std::printf("soundgen: %s, %.1f s, peak %.3f, rms %.3f\n", file.c_str(), song.Seconds(),
                    song.Peak(), song.Rms());
    }
    return true;
}

// Judges by the error code, since create_directories also returns false for a folder that already
// exists.
bool MakeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        std::fprintf(stderr, "soundgen: cannot make %s: %s\n", folder.c_str(),
                     error.message().c_str());
    return !error;
}

}  // namespace

// Returns 2 for a bad option, 1 when a folder or file cannot be written, and 0 otherwise.
int main(int argc, char** argv) {
    std::filesystem::path folder = "assets/audio";
    std::filesystem::path wavFolder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A `--wav` with nothing after it falls through to the next branch and prints the usage.
        if (arg == "--wav" && i + 1 < argc) {
            wavFolder = argv[++i];
        } else if (arg.starts_with("-")) {
            std::fprintf(stderr, "usage: soundgen [OUTPUT_FOLDER] [--wav FOLDER]\n");
            return 2;
        } else {
            folder = arg;
        }
    }
    // Folders come first, so a path that cannot be made fails before any sound is rendered.
    if (!MakeFolder(folder) || !MakeFolder(folder / "music")) return 1;
    if (!wavFolder.empty() && !MakeFolder(wavFolder)) return 1;
    int written = 0;
    for (const auto& page : StarterSounds()) {
        const auto file = folder / (page.name + ".wav");
        if (!page.make().WriteWav(file)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", file.c_str());
            return 1;
        }
        ++written;
    }
    std::printf("soundgen: %d sounds written to %s\n", written, folder.c_str());
    return WriteMusic(folder / "music", wavFolder) ? 0 : 1;
}
