#pragma once

#include <cstdint>

// Every random choice of the painter comes from these two, seeded by constants in the
// picture's own code, so the pictures come out the same on every run and every machine:
// nothing here uses <random>, whose distributions differ between standard libraries.

// splitmix64: tiny, fast, and good enough for scattering trees and stars.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform();                   // [0, 1)
    double range(double lo, double hi); // [lo, hi)
    int below(int n);                   // 0 .. n-1

private:
    std::uint64_t state_;
};

// Gradient (Perlin-style) noise on the plane, plus the usual fractal sums of it.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : seed_(seed) {}
    double at(double x, double y) const; // about -1 .. 1, smooth, period-free
    // Fractal Brownian motion: octaves of at(), each twice as fine and half as strong.
    double fbm(double x, double y, int octaves, double gain = 0.5) const; // about -1 .. 1
    // Ridged sum: sharp crests where the noise crosses zero, as in eroded rock.
    double ridged(double x, double y, int octaves) const; // 0 .. 1
    // Distance-to-nearest-feature-point (Worley) noise with its second distance, for cells.
    struct Cells {
        double nearest;
        double second;
        std::uint32_t id; // stable id of the nearest cell
    };
    Cells cells(double x, double y) const;

private:
    std::uint32_t seed_;
};

std::uint32_t hash32(std::uint32_t a, std::uint32_t b, std::uint32_t seed);
