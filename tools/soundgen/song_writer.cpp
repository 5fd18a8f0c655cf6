/*
 * Turns a SongPlan into a finished stereo mix. The constructor composes two tunes, then Render
 * walks the sections and has the Write methods add notes to three shared tracks: dry, reverb send
 * and echo send. Reverb and echo run once over their whole sends, and the result is faded and
 * mastered. Tunes, drum hits and pads draw from one random sequence, so adding, removing or
 * reordering a draw changes what follows it. The tracks only accumulate, so a writer should render
 * once.
 */
#include "song_writer.h"

#include <algorithm>
#include <cmath>

#include "instruments.h"
#include "reverb.h"

namespace sb::music {

namespace {

/// One bar's rhythm: (start, length) in sixteenths.
using Rhythm = std::vector<std::pair<int, int>>;

// Within a rhythm each note ends where the next begins and the last ends at 16, so no note crosses
// the bar line. The fourth starts at 2, leaving a short rest. WriteTune keeps pointers to these,
// which the static storage keeps valid.
const std::vector<Rhythm>& Rhythms() {
    static const std::vector<Rhythm> kRhythms{
        {{0, 4}, {4, 2}, {6, 2}, {8, 6}, {14, 2}},
        {{0, 3}, {3, 3}, {6, 2}, {8, 4}, {12, 4}},
        {{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}},
        {{2, 2}, {4, 2}, {6, 2}, {8, 4}, {12, 2}, {14, 2}},
    };
    return kRhythms;
}

const std::vector<Rhythm>& Endings() {
    static const std::vector<Rhythm> kEndings{{{0, 6}, {6, 2}, {8, 8}}, {{0, 4}, {4, 12}}};
    return kEndings;
}

constexpr double kTail = 2.0;  // seconds after the last bar for the reverb to ring out

}  // namespace

// Seconds() reads plan_, so plan_ must be set before the tracks are sized. The plan needs at least
// one progression, as the last one carries the tunes.
SongWriter::SongWriter(const SongPlan& plan)
    : plan_(plan),
      random_(plan.seed * 747796405u + 2891336453u),
      dry_(Seconds()),
      reverbSend_(Seconds()),
      echoSend_(Seconds()) {
    // The chorus progression carries the tunes; the main theme, then a higher second one.
    const int chorus = static_cast<int>(plan_.progressions.size()) - 1;
    // Order matters twice: WriteLead looks tunes up by index, 0 for the main theme, and both calls
    // draw from the same random sequence.
    themes_.push_back(WriteTune(chorus, 0));
    themes_.push_back(WriteTune(chorus, 1));
}

double SongWriter::Seconds() const {
    int bars = 0;
    for (const Section& s : plan_.sections) bars += s.bars;
    // Render advances by the same bar lengths, so the last bar ends exactly kTail before the end
    // of the tracks.
    return bars * BarSeconds() + kTail;
}

uint32_t SongWriter::NextRandom() {
    random_ = random_ * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short cycles, and callers take small
    // remainders, so the lowest eight are dropped.
    return random_ >> 8;
}

float SongWriter::Note(int degree, int octave) const {
    // C++ remainders take the sign of the dividend, hence the second step: degree -1 wraps to 6
    // and counts one octave down. With tonic 38 in natural minor, degree 9 at octave 1 wraps to 2
    // and gives 38 + 3 + 24 = 65.
    const int wrapped = ((degree % 7) + 7) % 7;
    const int octaves = (degree - wrapped) / 7 + octave;
    return static_cast<float>(plan_.tonic + plan_.scale[static_cast<size_t>(wrapped)] +
                              12 * octaves);
}

int SongWriter::ChordAt(const Section& section, int bar) const {
    const std::vector<int>& chords = plan_.progressions[static_cast<size_t>(section.progression)];
    // Bars count from the section's start, so each section opens on its progression's first chord.
    // The progression must not be empty.
    return chords[static_cast<size_t>(bar) % chords.size()];
}

SongWriter::Tune SongWriter::WriteTune(int progression, int variant) {
    // Four bars: a rhythm, another, the first again (its motif moved with the chord) and a long
    // ending; the pitches land on chord tones at the strong beats and move by steps between.
    const std::vector<int>& chords = plan_.progressions[static_cast<size_t>(progression)];
    const size_t a = NextRandom() % Rhythms().size();
    // The offset runs from 1 to size - 1, so b never equals a: with four rhythms and a = 3, b is
    // 0, 1 or 2.
    const size_t b = (a + 1 + NextRandom() % (Rhythms().size() - 1)) % Rhythms().size();
    const Rhythm* bars[4] = {&Rhythms()[a], &Rhythms()[b], &Rhythms()[a],
                             &Endings()[NextRandom() % Endings().size()]};
    int degree = variant == 0 ? 7 : 9;  // the second theme sits a third higher
    Tune tune;
    for (int bar = 0; bar < 4; ++bar) {
        const int chord = chords[static_cast<size_t>(bar) % chords.size()];
        const Rhythm& rhythm = *bars[bar];
        if (bar == 2) {
            // The third bar answers the first: its motif again, moved along the scale with the
            // chord (by the shorter way), so the tune is something to recognise.
            int shift = chord - chords[0];
            // Degrees repeat every seven steps, so a move of more than three is shorter the other
            // way. From chord 5 to chord 0 the shift is -5, which becomes 2 up.
            if (shift > 3) shift -= 7;
            if (shift < -3) shift += 7;
            for (size_t n = 0; n < rhythm.size(); ++n) {
                // Bar 0 was written first and with this same rhythm, so tune[n] is the matching
                // note of the motif. The clamp can flatten a motif that reaches the edge of the
                // range.
                degree = std::clamp(tune[n].degree + shift, 4, 14);
                tune.push_back({bar * 16 + rhythm[n].first, rhythm[n].second, degree});
            }
            continue;
        }
        for (size_t n = 0; n < rhythm.size(); ++n) {
            const auto [start, length] = rhythm[n];
            // Steps 0 and 8, the first and third beats.
            const bool strong = start % 8 == 0;
            if (strong) {
                // The chord tone nearest the line, now and then the next one up or down.
                int best = degree;
                int bestDistance = 99;
                for (int octave = 0; octave <= 2; ++octave) {
                    for (int tone : {0, 2, 4}) {
                        const int candidate = chord + tone + 7 * octave;
                        // Candidates come in rising order and only a smaller distance wins, so a
                        // tie goes to the lower tone: from degree 7 over chord 6, both 6 and 8 are
                        // one away and 6 is taken.
                        if (std::abs(candidate - degree) < bestDistance) {
                            bestDistance = std::abs(candidate - degree);
                            best = candidate;
                        }
                    }
                }
                degree = best + (NextRandom() % 4 == 0 ? (NextRandom() % 2 ? 2 : -2) : 0);
            } else {
                // The steps sum to zero, so the line has no built-in drift up or down. Single
                // steps make up four of the seven choices.
                static const int kSteps[] = {1, -1, 1, -1, 2, -2, 0};
                degree += kSteps[NextRandom() % 7];
            }
            // Overrides the pitch just drawn, so the tune ends on the chord's root: chord 4 gives
            // degree 11.
            if (bar == 3 && n + 1 == rhythm.size()) degree = chord + 7;  // rest on the chord
            degree = std::clamp(degree, 4, 14);
            // Starts count from the beginning of the tune, not of the bar; WriteLead splits them
            // again by 16.
            tune.push_back({bar * 16 + start, length, degree});
        }
    }
    return tune;
}

void SongWriter::Place(const Samples& sound, double at, float gain, float pan, float reverb,
                       float echo) {
    dry_.Mix(sound, at, gain, pan);
    // The sends are scaled by the note's own gain, so the balance of dry to wet stays put when a
    // part's gain changes. A bell at gain 0.11 with reverb 0.6 sends 0.066.
    if (reverb > 0) reverbSend_.Mix(sound, at, gain * reverb, pan);
    if (echo > 0) echoSend_.Mix(sound, at, gain * echo, pan);
}

void SongWriter::WriteDrums(const Section& section, double at, int bar, bool fill) {
    const double step = StepSeconds();
    std::vector<int> kicks;
    std::vector<int> snares;
    switch (section.groove) {
        case Groove::HalfTime:
            kicks = {0, 10};
            if (bar % 2 == 1) kicks.push_back(11);
            snares = {8};
            break;
        case Groove::Driving:
            kicks = {0, 7, 8, 10};
            snares = {4, 12};
            break;
        case Groove::Gallop:
            kicks = {0, 3, 8, 11};
            snares = {4, 12};
            break;
    }
    // Clears the last beat for the roll below, which would otherwise double the snare on step 12.
    // The half-time snare on 8 stays.
    if (fill) std::erase_if(snares, [](int s) { return s >= 12; });
    if (section.layers & kKick) {
        for (int k : kicks) Place(Kick(0.6f), at + k * step, 0.85f, 0.0f, 0.0f, 0.0f);
    }
    if (section.layers & kSnare) {
        for (int s : snares) Place(Snare(NextRandom()), at + s * step, 0.5f, 0.05f, 0.18f, 0.0f);
        if (fill) {
            for (int s = 12; s < 16; ++s) {
                // The factors in the gain cancel, leaving 0.25, 0.33, 0.41 and 0.49: the roll
                // climbs to about the level of a normal snare.
                const float rise = 0.25f + 0.08f * static_cast<float>(s - 12);
                Place(Snare(NextRandom()), at + s * step, 0.5f * rise * 2.0f, 0.05f, 0.2f, 0.0f);
            }
        }
    }
    if (section.layers & kHats) {
        const bool sixteenths = section.groove == Groove::Driving && section.brightness > 0.6f;
        for (int s = 0; s < 16; s += sixteenths ? 1 : 2) {
            const bool open = s == 14 && section.groove != Groove::Gallop;
            // The offbeat eighths are the loud ones; the beats and the sixteenths between are
            // softer.
            const float accent = s % 4 == 2 ? 1.0f : 0.6f;
            const float jitter = 0.85f + 0.15f * static_cast<float>(NextRandom() % 100) / 100.0f;
            Place(Hat(open, NextRandom()), at + s * step, 0.22f * accent * jitter, 0.3f, 0.05f,
                  0.0f);
        }
    }
}

void SongWriter::WriteBass(const Section& section, double at, int chord) {
    const double step = StepSeconds();
    const float root = MidiHz(Note(chord, 0));
    const float octave = root * 2.0f;
    const float bright = section.brightness;
    switch (section.groove) {
        case Groove::HalfTime:
            // Ten, two and four steps fill the bar. The second note falls with the kick on step
            // 10, and the last moves to the chord's fifth.
            Place(Bass(root, step * 10, bright), at, 0.5f, 0.0f, 0.0f, 0.0f);
            Place(Bass(root, step * 2, bright), at + step * 10, 0.45f, 0.0f, 0.0f, 0.0f);
            Place(Bass(MidiHz(Note(chord + 4, 0)), step * 4, bright), at + step * 12, 0.42f, 0.0f,
                  0.0f, 0.0f);
            break;
        case Groove::Driving:
            for (int s = 0; s < 16; s += 2) {
                const bool up = s == 6 || s == 14;
                // Lasting 1.8 of 2 steps, each note ends before the next, which keeps repeated
                // pitches apart.
                Place(Bass(up ? octave : root, step * 1.8, bright), at + s * step,
                      up ? 0.38f : 0.46f, 0.0f, 0.0f, 0.0f);
            }
            break;
        case Groove::Gallop:
            for (int s = 0; s < 16; s += 4) {
                // Three notes a beat, on steps 0, 2 and 3 of it; only the last one of the bar
                // jumps up an octave.
                Place(Bass(root, step * 1.8, bright), at + s * step, 0.48f, 0.0f, 0.0f, 0.0f);
                Place(Bass(root, step * 0.9, bright), at + (s + 2) * step, 0.4f, 0.0f, 0.0f, 0.0f);
                Place(Bass(s == 12 ? octave : root, step * 0.9, bright), at + (s + 3) * step, 0.4f,
                      0.0f, 0.0f, 0.0f);
            }
            break;
    }
}

void SongWriter::WriteArp(const Section& section, double at, int chord, int bar) {
    static const int kUpDown[] = {0, 2, 4, 7, 9, 7, 4, 2};
    static const int kRolling[] = {0, 4, 2, 7, 4, 9, 7, 4};
    const int* figure = section.groove == Groove::Gallop ? kRolling : kUpDown;
    const double step = StepSeconds();
    for (int s = 0; s < 16; ++s) {
        // The eight-note figure plays twice a bar and enters three places later each bar, so a
        // held chord still changes: bar 1 starts at index 3, bar 2 at 6.
        const int degree = chord + figure[(s + bar * 3) % 8];
        const float pan = s % 2 ? 0.45f : -0.45f;
        const float accent = s % 4 == 0 ? 1.0f : 0.75f;
        Place(Pluck(MidiHz(Note(degree, 2)), step * 0.9, section.brightness), at + s * step,
              0.13f * accent, pan, 0.3f, 0.35f);
    }
}

void SongWriter::WritePad(double at, int chord, double seconds) {
    const int tones[] = {0, 2, 4, 6};
    for (int t = 0; t < 4; ++t) {
        const float hz = MidiHz(Note(chord + tones[t], 1));
        const uint32_t seed = NextRandom();
        // Each chord tone is rendered twice, far left and far right, with different seeds and
        // slightly different pitch, which makes the width. Pad rings 0.8 s past the bar, so one
        // chord fades while the next swells in.
        Place(Pad(hz, seconds, 12.0f, seed), at, 0.085f, -0.6f, 0.55f, 0.0f);
        Place(Pad(hz * 1.0015f, seconds, 9.0f, seed + 1), at, 0.085f, 0.6f, 0.55f, 0.0f);
    }
}

void SongWriter::WriteBells(double at, int chord, int bar) {
    // A slow figure that answers itself every two bars.
    const double beat = StepSeconds() * 4;
    const int figure[2][2] = {{4, 2}, {7, 6}};
    // The caller passes the count of two-bar groups, not of bars, so the two rows alternate every
    // two bars.
    const int* notes = figure[bar % 2];
    Place(Bell(MidiHz(Note(chord + notes[0], 3)), beat * 2), at, 0.11f, -0.35f, 0.6f, 0.4f);
    Place(Bell(MidiHz(Note(chord + notes[1], 3)), beat * 2), at + beat * 2.5, 0.09f, 0.35f, 0.6f,
          0.4f);
}

void SongWriter::WriteLead(const Section& section, double at, int bar) {
    // A section plays its tune in four-bar rounds: A A B A, with the second theme as B.
    const int round = bar / 4;
    // A 16-bar section gets its own theme in rounds 0, 1 and 3 and the other in round 2; an 8-bar
    // one never reaches the other. The subtraction needs theme to be 0 or 1.
    const int theme = (round % 4 == 2) ? 1 - section.theme : section.theme;
    const Tune& tune = themes_[static_cast<size_t>(theme)];
    const double step = StepSeconds();
    const int barInTune = bar % 4;
    for (const TuneNote& note : tune) {
        // The tune spans four bars but each call writes one, so notes of the other bars are
        // skipped. A note at 40 belongs to bar 2 and sounds on step 8.
        if (note.start / 16 != barInTune) continue;
        const double start = at + (note.start % 16) * step;
        const float hz = MidiHz(Note(note.degree, 1));
        Place(Lead(hz, note.length * step * 0.92, section.brightness), start, 0.3f, 0.0f, 0.35f,
              0.28f);
    }
}

void SongWriter::WriteSection(const Section& section, double start, bool last) {
    const double bar = BarSeconds();
    if (section.crash) dry_.Mix(Crash(NextRandom()), start, 0.3f, -0.2f);
    // The riser lasts one bar and starts at the last one, so its peak meets the next section's
    // first beat. The final section has nothing to lead into.
    if (section.riser && !last)
        dry_.Mix(Riser(bar, NextRandom()), start + bar * (section.bars - 1), 0.22f, 0.0f);
    if (section.layers & kDrone) {
        const double length = bar * section.bars;
        // The drone holds the key's root below the bass whatever the chord. The extra second
        // carries its fade past the section's end.
        Place(Drone(MidiHz(Note(0, -1)), length + 1.0), start, 0.22f, 0.0f, 0.3f, 0.0f);
    }
    for (int b = 0; b < section.bars; ++b) {
        const double at = start + b * bar;
        const int chord = ChordAt(section, b);
        const bool fill = section.riser && b == section.bars - 1 && !last;
        // True if at least one drum bit is set; WriteDrums then checks each part, so a section may
        // have hats alone.
        if (section.layers & kDrums) WriteDrums(section, at, b, fill);
        if (section.layers & kBass) WriteBass(section, at, chord);
        if (section.layers & kArp) WriteArp(section, at, chord, b);
        if (section.layers & kPad) WritePad(at, chord, bar);
        if ((section.layers & kBells) && b % 2 == 0) WriteBells(at, chord, b / 2);
        if (section.layers & kLead) WriteLead(section, at, b);
    }
}

StereoTrack SongWriter::Echo() const {
    // Ping-pong at a dotted eighth: each repeat crosses to the other side.
    const auto delay = static_cast<size_t>(StepSeconds() * 3 * kRate);
    StereoTrack wet(echoSend_.Seconds());
    const Samples& inL = echoSend_.Left();
    const Samples& inR = echoSend_.Right();
    Samples& outL = wet.Left();
    Samples& outR = wet.Right();
    // Starting at `delay` keeps the indices from going below zero. Both channels must advance in
    // the same loop, as each reads what the other wrote one delay ago. A lone 1 on the left
    // returns as 1 left, 0.38 right, then about 0.14 left.
    for (size_t i = delay; i < inL.size(); ++i) {
        outL[i] = inL[i - delay] + outR[i - delay] * 0.38f;
        outR[i] = inR[i - delay] * 0.6f + outL[i - delay] * 0.38f;
    }
    return wet;
}

void SongWriter::Master(StereoTrack& mix) const {
    // A steady loudness from song to song, then a soft knee that keeps the peaks under 1.
    constexpr float kTargetRms = 0.14f;  // about -17 dBFS
    const float rms = mix.Rms();
    // A silent mix has no level to scale from, and dividing by zero would spoil every sample.
    if (rms > 0) mix.Scale(kTargetRms / rms);
    constexpr float kKnee = 0.7f;
    for (Samples* channel : {&mix.Left(), &mix.Right()}) {
        for (float& s : *channel) {
            const float size = std::fabs(s);
            // The curve meets the straight part at 0.7 with the same slope, so there is no audible
            // corner. A sample of 1.0 becomes 0.7 + 0.3 * tanh(1), about 0.93.
            if (size > kKnee)
                s = std::copysign(
                    kKnee + (1.0f - kKnee) * std::tanh((size - kKnee) / (1.0f - kKnee)), s);
        }
    }
    const float peak = mix.Peak();
    // This only turns the mix down, so a quiet song keeps the level set above.
    if (peak > 0.944f) mix.Scale(0.944f / peak);  // -0.5 dBFS
}

StereoTrack SongWriter::Render() {
    double at = 0.0;
    for (size_t i = 0; i < plan_.sections.size(); ++i) {
        const Section& section = plan_.sections[i];
        WriteSection(section, at, i + 1 == plan_.sections.size());
        at += section.bars * BarSeconds();
    }
    StereoTrack mix(Seconds());
    mix.Mix(dry_, 1.0f);
    // These arguments give the combs a feedback of 0.91 and a damping of 0.44. The echo is mixed
    // separately and gets no reverb of its own.
    mix.Mix(Reverb(0.75f, 0.4f).Process(reverbSend_), 1.0f);
    mix.Mix(Echo(), 0.8f);
    // The last section fades out, and its reverb tail with it.
    const Section& last = plan_.sections.back();
    if (last.fadeOut) mix.FadeOut(last.bars * BarSeconds() + kTail);
    // Mastering comes last because its level and peak are measured on the sum, with the effects
    // and the fade already in it.
    Master(mix);
    return mix;
}

}  // namespace sb::music
