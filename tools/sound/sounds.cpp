// The sounds of the game. All notes come from A major, so that any two heard close together
// agree; each sound has its own register a fourth apart from the next (A5 beep, E5 round figure,
// E6 blip, A6 run), its own figure and its own colour, so that the ear tells them apart at once.
#include "sounds.h"

namespace {

constexpr double A4 = 440.0, E5 = 659.255, A5 = 880.0, Cs6 = 1108.731, E6 = 1318.510, A6 = 1760.0;

// A soft, hollow colour: mostly the fundamental with a little of the next two harmonics.
const std::vector<double> round = {1.0, 0.22, 0.07, 0.02};
// A bright colour: every harmonic, falling off a little faster than a sawtooth's.
const std::vector<double> bright = {1.0, 0.45, 0.30, 0.20, 0.14, 0.10, 0.07, 0.05, 0.035, 0.025};
// Odd harmonics only, as a square wave has, with the top rounded off.
const std::vector<double> squarish = {1.0, 0.0, 0.30, 0.0, 0.16, 0.0, 0.09, 0.0, 0.05};
const std::vector<double> softSquare = {1.0, 0.0, 0.28, 0.0, 0.12, 0.0, 0.05, 0.0, 0.02};

Voice note(double startMs, double lengthMs, double hz, double attackMs, double decayMs,
           double releaseMs, const std::vector<double>& colour) {
    Voice v;
    v.startMs = startMs;
    v.lengthMs = lengthMs;
    v.fromHz = v.toHz = hz;
    v.attackMs = attackMs;
    v.decayMs = decayMs;
    v.releaseMs = releaseMs;
    v.harmonics = colour;
    return v;
}

// First point of a turn: a short bright blip sliding up an octave, E5 to E6, 110 ms.
Sound firstPoint() {
    Voice blip = note(0, 110, E6, 3, 70, 20, bright);
    blip.fromHz = E5;
    blip.glideMs = 35;
    return {"TAVELUNE2.wav", {blip}, -6.0};
}

// Second point while the game is still slow: two round notes rising a fifth, A4 then E5, 180 ms.
Sound secondPointSlow() {
    return {"TAVELUNE1.wav",
            {note(0, 80, A4, 4, 60, 20, round), note(70, 110, E5, 5, 70, 35, round)},
            -6.0};
}

// Second point once the game is fast: a quick bright run up the chord, C#6 E6 A6, 150 ms.
Sound secondPointFast() {
    return {"TAVELUNE3.wav",
            {note(0, 50, Cs6, 2.5, 40, 15, squarish), note(35, 50, E6, 2.5, 40, 15, squarish),
             note(70, 80, A6, 2.5, 50, 25, squarish)},
            -6.0};
}

// The toolkit's beep: a soft square tone on A5, barely fading, 100 ms, so that the two of a double
// beep sound apart. Held where the point sounds die away, it peaks lower to sound as loud as they
// do: it is heard sixteen times in the splash.
Sound beep() {
    return {"beep.wav", {note(0, 100, A5, 4, 250, 12, softSquare)}, -10.0};
}

} // namespace

std::vector<Sound> gameSounds() {
    return {firstPoint(), secondPointSlow(), secondPointFast(), beep()};
}
