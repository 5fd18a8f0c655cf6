#pragma once

#include <cstdint>
#include <vector>

#include "song_plan.h"
#include "stereo_track.h"

namespace sb::music {

/// Turns a plan into finished stereo music: it writes the parts bar by bar (drums, bass,
/// arpeggio, pad, bells, drone and the lead's tunes), sends them through a hall reverb and a
/// ping-pong echo, and masters the sum to a steady loudness with its peaks held below full
/// scale.
class SongWriter {
  public:
    explicit SongWriter(const SongPlan& plan);
    double Seconds() const;
    StereoTrack Render();

  private:
    /// One note of a tune: start and length in sixteenths from the tune's start, pitch as a
    /// scale degree above the root (7 = an octave up).
    struct TuneNote {
        int start;
        int length;
        int degree;
    };
    using Tune = std::vector<TuneNote>;

    double StepSeconds() const { return 15.0 / plan_.bpm; }
    double BarSeconds() const { return StepSeconds() * 16; }
    /// The MIDI note of a scale degree, `octave` octaves above the tonic.
    float Note(int degree, int octave) const;
    int ChordAt(const Section& section, int bar) const;
    Tune WriteTune(int progression, int variant);
    uint32_t NextRandom();

    void WriteSection(const Section& section, double start, bool last);
    void WriteDrums(const Section& section, double at, int bar, bool fill);
    void WriteBass(const Section& section, double at, int chord);
    void WriteArp(const Section& section, double at, int chord, int bar);
    void WritePad(double at, int chord, double seconds);
    void WriteBells(double at, int chord, int bar);
    void WriteLead(const Section& section, double at, int bar);
    /// Adds a sound to the dry mix and to the reverb and echo sends.
    void Place(const Samples& sound, double at, float gain, float pan, float reverb, float echo);
    StereoTrack Echo() const;
    void Master(StereoTrack& mix) const;

    SongPlan plan_;
    uint32_t random_;
    std::vector<Tune> themes_;
    StereoTrack dry_;
    StereoTrack reverbSend_;
    StereoTrack echoSend_;
};

}  // namespace sb::music
