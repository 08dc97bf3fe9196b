/*
 * Turns fixed seeds into repeatable random numbers and smooth noise fields. Rng advances one
 * stored word per draw, so the order of draws decides the values. Noise holds only its seed and
 * hashes lattice coordinates through hash32, so a value depends on position and seed, not on the
 * order of calls. Both fbm and ridged sum at() over octaves and divide by the total weight.
 */
#include "noise.h"

#include <algorithm>
#include <cmath>

std::uint64_t Rng::next() {
    // The step is odd, so the state runs through all 2^64 values before repeating, whatever the
    // seed.
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double Rng::uniform() {
    // Keeps the top 53 bits, as many as a double holds exactly, so the largest result is 1 - 2^-53
    // and never 1.
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

double Rng::range(double lo, double hi) {
    return lo + (hi - lo) * uniform();
}

int Rng::below(int n) {
    return static_cast<int>(uniform() * n);
}

std::uint32_t hash32(std::uint32_t a, std::uint32_t b, std::uint32_t seed) {
    // lowbias32 over a mix of the three words.
    std::uint32_t x = a * 0x8da6b343u ^ b * 0xd8163841u ^ seed * 0xcb1ab31fu;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    // Folds high bits into the low ones, which gradDot picks its gradient from.
    x ^= x >> 16;
    return x;
}

namespace {

double fade(double t) {
    // Slope and curvature are zero at 0 and 1, so neighbouring lattice squares join without
    // creases.
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// One of 16 fixed unit gradients, so the result does not hang on sin/cos of the libm.
double gradDot(std::uint32_t h, double dx, double dy) {
    static constexpr double g[16][2] = {
        {1.0, 0.0},  {0.9239, 0.3827},   {0.7071, 0.7071},   {0.3827, 0.9239},
        {0.0, 1.0},  {-0.3827, 0.9239},  {-0.7071, 0.7071},  {-0.9239, 0.3827},
        {-1.0, 0.0}, {-0.9239, -0.3827}, {-0.7071, -0.7071}, {-0.3827, -0.9239},
        {0.0, -1.0}, {0.3827, -0.9239},  {0.7071, -0.7071},  {0.9239, -0.3827}};
    const auto& v = g[h & 15u];
    return v[0] * dx + v[1] * dy;
}

} // namespace

double Noise::at(double x, double y) const {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    // Goes through a signed integer because converting a negative double straight to unsigned is
    // undefined. Here -1 becomes 0xffffffff, and ix + 1 wraps to 0, the corner the next square
    // uses.
    const auto ix = static_cast<std::uint32_t>(static_cast<std::int32_t>(fx));
    const auto iy = static_cast<std::uint32_t>(static_cast<std::int32_t>(fy));
    const double dx = x - fx;
    const double dy = y - fy;
    const double n00 = gradDot(hash32(ix, iy, seed_), dx, dy);
    const double n10 = gradDot(hash32(ix + 1, iy, seed_), dx - 1, dy);
    const double n01 = gradDot(hash32(ix, iy + 1, seed_), dx, dy - 1);
    const double n11 = gradDot(hash32(ix + 1, iy + 1, seed_), dx - 1, dy - 1);
    const double u = fade(dx);
    const double v = fade(dy);
    const double a = n00 + u * (n10 - n00);
    const double b = n01 + u * (n11 - n01);
    // Unit gradients peak near 0.707, so 1.41 stretches the result to about -1 .. 1.
    return 1.41 * (a + v * (b - a));
}

double Noise::fbm(double x, double y, int octaves, double gain) const {
    double sum = 0;
    double amp = 1;
    double norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave is shifted so that the lattice points of the octaves never line up.
        sum += amp * at(x + o * 17.31, y - o * 9.77);
        norm += amp;
        amp *= gain;
        x *= 2.03;
        y *= 2.03;
    }
    // Three octaves at gain 0.5 divide by 1.75; octaves must be at least 1, or this is 0/0.
    return sum / norm;
}

double Noise::ridged(double x, double y, int octaves) const {
    double sum = 0;
    double amp = 1;
    double norm = 0;
    double weight = 1;
    for (int o = 0; o < octaves; ++o) {
        double r = 1 - std::fabs(at(x + o * 31.7, y + o * 11.3));
        r *= r;
        // Finer crests grow only on top of coarse ones, which gives the branching of gullies.
        sum += amp * r * weight;
        norm += amp;
        // Taken from the squared r of this octave alone: 0.25 gives 0.4, and 0.625 or more gives
        // full weight.
        weight = std::min(1.0, r * 1.6);
        amp *= 0.5;
        x *= 2.1;
        y *= 2.1;
    }
    return sum / norm;
}

Noise::Cells Noise::cells(double x, double y) const {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    Cells c{1e9, 1e9, 0};
    // The nearest point may lie in an adjoining square, so all nine are searched.
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const auto cx = static_cast<std::uint32_t>(static_cast<std::int32_t>(fx) + i);
            const auto cy = static_cast<std::uint32_t>(static_cast<std::int32_t>(fy) + j);
            const std::uint32_t h = hash32(cx, cy, seed_);
            const double px = fx + i + (h & 0xffffu) / 65536.0;
            const double py = fy + j + (h >> 16) / 65536.0;
            const double d = std::hypot(px - x, py - y);
            if (d < c.nearest) {
                // The old nearest must move down to second before it is overwritten.
                c.second = c.nearest;
                c.nearest = d;
                c.id = h;
            } else if (d < c.second) {
                c.second = d;
            }
        }
    }
    return c;
}
