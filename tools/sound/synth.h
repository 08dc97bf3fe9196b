#pragma once

#include <cstdint>
#include <vector>

// Additive synthesis of short tones: every voice is a sum of whole harmonics of one (possibly
// gliding) pitch, so nothing but those partials is ever produced and none comes near the
// Nyquist frequency; no aliasing can arise.

constexpr int sampleRate = 48000;

// No partial is made at or above this frequency; the highest pitch a voice reaches decides how
// many of its harmonics are kept.
constexpr double partialCeilingHz = 14000.0;

struct Voice {
    double startMs = 0;   // where the voice begins within the sound
    double lengthMs = 0;  // how long it sounds, its release included
    double fromHz = 0;    // the pitch it starts on
    double toHz = 0;      // the pitch it glides to (equal to fromHz: no glide)
    double glideMs = 0;   // the time the glide takes, evenly in pitch
    double attackMs = 0;  // rise from silence, raised-cosine
    double decayMs = 0;   // time constant of the exponential fall after the attack; 0: held
    double releaseMs = 0; // raised-cosine fade to silence ending with the voice
    double gain = 1;
    std::vector<double> harmonics; // amplitude of harmonic 1, 2, 3, ...
};

// The voices mixed and scaled so that the highest sample stands at peakDbfs, as 16-bit samples.
// The sound lasts until its last voice has faded out; it starts and ends at silence.
std::vector<std::int16_t> render(const std::vector<Voice>& voices, double peakDbfs);
