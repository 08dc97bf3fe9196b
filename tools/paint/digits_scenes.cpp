// Grounds of the 8 and 9: two small scenes, a painted fantasy landscape and a garden that should
// pass for a photograph.
#include "digit_grounds.h"
#include "noise.h"
#include "shade.h"

#include <vector>

// An orange evening sky with a glowing sun at the top, seen through a dark grey rock arch, with
// fir trees at its feet and a blue-grey path running out of the picture at the bottom.
QImage fantasyGround(int size) {
    const Noise n(2801);
    const Rgb skyTop{252, 170, 52}, skyLow{236, 104, 46}, sunCore{255, 252, 214},
        glow{255, 214, 96}, hills{112, 62, 92}, rockLit{112, 110, 116}, rock{66, 64, 72},
        rockDark{36, 34, 40}, fir{28, 104, 52}, firDark{14, 64, 34}, meadow{70, 88, 46},
        path{118, 132, 156}, pathEdge{90, 100, 122};
    const double s = size / 78.0; // laid out on a 78-pixel square
    return paintPixels(size, size, [&](double px, double py) {
        const double x = px / s, y = py / s;
        // Sky and sun.
        Rgb c = mix(skyTop, skyLow, smoothstep(0, 48, y));
        const double sun = std::hypot(x - 39, y - 8);
        c = mix(c, glow, std::exp(-sun / 9.0) * 0.9);
        if (sun < 6.5) {
            c = mix(glow, sunCore, smoothstep(6.5, 3.0, sun));
        }
        // Far hills through the arch, purple in the evening haze.
        if (y > 44 + 5 * n.fbm(x / 14.0, 1.5, 3)) {
            c = mix(hills, skyLow, 0.15 * n.at(x / 5.0, y / 5.0) + 0.1);
        }
        // Meadow and the path, which widens towards the viewer.
        if (y > 58) {
            c = meadow * (0.85 + 0.25 * n.fbm(x / 4.0, y / 3.0, 3));
            const double half = 2 + (y - 58) * 0.75;
            const double centre = 39 + 3 * std::sin(y / 7.0);
            if (std::fabs(x - centre) < half) {
                c = std::fabs(x - centre) > half - 1.5 ? pathEdge
                                                       : path * (0.95 + 0.1 * n.at(x, y));
            }
        }
        // The arch: a thick band bent over an opening, its inner edge lit by the sun.
        const double ax = (x - 39) / 22.0, ay = (y - 70) / 40.0;
        const double inner = ax * ax + ay * ay;
        const double bx = (x - 39) / 36.0, by = (y - 70) / 52.0;
        const double outer = bx * bx + by * by + 0.08 * n.fbm(x / 8.0, y / 8.0, 3);
        if (inner > 1.0 && outer < 1.0 && y < 70) {
            const double r = n.ridged(x / 9.0, y / 9.0, 4);
            c = mix(rockDark, rock, r);
            if (inner < 1.18) {
                c = mix(rockLit, rock, (inner - 1.0) / 0.18);
            }
        }
        // Fir trees at the feet of the arch: stacked triangles.
        for (const double fx : {9.0, 17.0, 62.0, 70.0}) {
            const double base = 74 - (fx < 39 ? fx - 9 : 70 - fx) * 0.4, height = 24;
            const double t = (y - (base - height)) / height;
            if (t > 0 && t < 1) {
                const double tier = std::fmod(t * 3, 1.0);
                const double half = (0.25 + 0.75 * tier) * (2 + 5 * t);
                if (std::fabs(x - fx) < half) {
                    c = (x < fx ? fir : firDark) * (0.9 + 0.2 * n.at(x / 1.5, y / 1.5));
                }
            }
        }
        return c;
    });
}

// A garden, as a photograph of it would look: round crowns of trees, each its own green, lit from
// the upper left, a row of darker bushes below them, a pale sky above and between the crowns, and
// a strip of pond water at the bottom that mirrors the bushes.
QImage gardenGround(int size) {
    const Noise n(2901), leaves(2902);
    Rng rng(2903);
    const Rgb sky{218, 230, 234}, skyHigh{188, 206, 220}, deep{16, 44, 18}, water{88, 116, 126},
        shine{196, 214, 218}, trunk{70, 56, 40};
    const Rgb greens[] = {
        {58, 110, 38}, {96, 146, 54}, {40, 92, 44}, {120, 160, 70}, {76, 124, 58}};
    struct Crown {
        double x, y, r;
        Rgb green;
    };
    std::vector<Crown> crowns;
    // Trees: big crowns along the top half; bushes: small ones in a row lower down, in front.
    for (int i = 0; i < 7; ++i) {
        crowns.push_back({rng.range(-4, size + 4.0), rng.range(size * 0.2, size * 0.42),
                          rng.range(size * 0.16, size * 0.26), greens[rng.below(5)]});
    }
    for (int i = 0; i < 9; ++i) {
        crowns.push_back({i * size / 8.0 + rng.range(-3, 3), rng.range(size * 0.62, size * 0.72),
                          rng.range(size * 0.09, size * 0.13), greens[rng.below(5)] * 0.75});
    }
    const double waterLine = size * 0.84;
    auto garden = [&](double x, double y) {
        // The nearest crown in front wins: later ones are nearer.
        for (auto c = crowns.rbegin(); c != crowns.rend(); ++c) {
            const double ragged = c->r * (1 + 0.12 * leaves.fbm(x / 4.0, y / 4.0, 3));
            const double dx = (x - c->x) / ragged, dy = (y - c->y) / ragged;
            if (dx * dx + dy * dy > 1) {
                continue;
            }
            const double lit = std::clamp(
                0.75 - 0.5 * (dx + dy) + 0.6 * leaves.fbm(x / 1.8, y / 1.8, 2), 0.2, 1.3);
            return c->green * lit;
        }
        // Between crowns: sky at the top, deep shade of foliage and trunks below.
        if (y < size * 0.3 + 6 * n.fbm(x / 10.0, 0.5, 3)) {
            return mix(skyHigh, sky, y / (size * 0.3));
        }
        if (std::fabs(std::fmod(x + 200, 17.0) - 8) < 1.2 && y < size * 0.6) {
            return trunk;
        }
        return deep * (0.8 + 0.4 * leaves.fbm(x / 2.0, y / 2.0, 2));
    };
    return paintPixels(size, size, [&](double x, double y) {
        if (y < waterLine) {
            return garden(x, y);
        }
        // The pond: the garden upside down, darker, broken by ripples.
        const double ripple = n.at(x / 6.0, y * 1.5);
        Rgb c = mix(water, garden(x + 2 * ripple, 2 * waterLine - y) * 0.6, 0.5);
        if (ripple > 0.45) {
            c = mix(c, shine, 0.6);
        }
        return c;
    });
}
