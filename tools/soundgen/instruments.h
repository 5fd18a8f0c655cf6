#pragma once

#include <cstdint>

#include "stereo_track.h"

// The music's voices: each renders one note or hit as mono samples at kRate.
namespace sb::music {

float MidiHz(float note);

Samples Kick(float punch);
Samples Snare(uint32_t seed);
/// Closed (short) or open (ringing) hi-hat.
Samples Hat(bool open, uint32_t seed);
/// A long crash for the start of a section.
Samples Crash(uint32_t seed);
/// Noise that rises in pitch and loudness over `seconds`, into the next section.
Samples Riser(double seconds, uint32_t seed);

/// A synth bass: saw and a square sub through a low-pass whose cutoff falls after the attack.
Samples Bass(float hz, double seconds, float brightness);
/// A short plucked note for arpeggios.
Samples Pluck(float hz, double seconds, float brightness);
/// The lead: two detuned saws with a vibrato that sets in after the attack.
Samples Lead(float hz, double seconds, float brightness);
/// One voice of a pad chord: detuned saws, slow attack and release, soft low-pass.
Samples Pad(float hz, double seconds, float detuneCents, uint32_t seed);
/// A glassy bell (two-operator FM) with a long tail: the lab's eerie colour.
Samples Bell(float hz, double seconds);
/// A low, slowly beating drone.
Samples Drone(float hz, double seconds);

}  // namespace sb::music
