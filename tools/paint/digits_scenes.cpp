// Grounds of the 8 and 9: two small scenes, a painted fantasy landscape and a garden that should
// pass for a photograph.
#include "digit_grounds.h"
#include "noise.h"
#include "shade.h"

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
        const double sun = std::hypot(x - 39, y - 9);
        c = mix(c, glow, std::exp(-sun / 9.0) * 0.9);
        if (sun < 6.5)
            c = mix(glow, sunCore, smoothstep(6.5, 3.0, sun));
        // Far hills through the arch, purple in the evening haze.
        if (y > 44 + 5 * n.fbm(x / 14.0, 1.5, 3))
            c = mix(hills, skyLow, 0.15 * n.at(x / 5.0, y / 5.0) + 0.1);
        // Meadow and the path, which widens towards the viewer.
        if (y > 58) {
            c = meadow * (0.85 + 0.25 * n.fbm(x / 4.0, y / 3.0, 3));
            const double half = 2 + (y - 58) * 0.75;
            const double centre = 39 + 3 * std::sin(y / 7.0);
            if (std::fabs(x - centre) < half)
                c = std::fabs(x - centre) > half - 1.5 ? pathEdge
                                                       : path * (0.95 + 0.1 * n.at(x, y));
        }
        // The arch: a thick band bent over an opening, its inner edge lit by the sun.
        const double ax = (x - 39) / 24.0, ay = (y - 64) / 50.0;
        const double inner = ax * ax + ay * ay;
        const double bx = (x - 39) / 37.0, by = (y - 64) / 62.0;
        const double outer = bx * bx + by * by + 0.08 * n.fbm(x / 8.0, y / 8.0, 3);
        if (inner > 1.0 && outer < 1.0 && y < 70) {
            const double r = n.ridged(x / 9.0, y / 9.0, 4);
            c = mix(rockDark, rock, r);
            if (inner < 1.18)
                c = mix(rockLit, rock, (inner - 1.0) / 0.18);
        }
        // Fir trees at the feet of the arch: stacked triangles.
        for (const double fx : {9.0, 17.0, 62.0, 70.0}) {
            const double base = 74 - (fx < 39 ? fx - 9 : 70 - fx) * 0.4, height = 24;
            const double t = (y - (base - height)) / height;
            if (t > 0 && t < 1) {
                const double tier = std::fmod(t * 3, 1.0);
                const double half = (0.25 + 0.75 * tier) * (2 + 5 * t);
                if (std::fabs(x - fx) < half)
                    c = (x < fx ? fir : firDark) * (0.9 + 0.2 * n.at(x / 1.5, y / 1.5));
            }
        }
        return c;
    });
}

// A garden, as a photograph of it would look: trees and bushes in many greens, lit from the upper
// left, a pale sky showing above the trees and between their crowns, and a strip of pond water
// at the bottom that mirrors them.
QImage gardenGround(int size) {
    const Noise n(2901), leaves(2902);
    const Rgb sky{216, 228, 232}, skyHigh{190, 208, 222}, darkLeaf{18, 52, 20}, leaf{52, 104, 36},
        lightLeaf{124, 170, 70}, yellowLeaf{176, 190, 92}, water{92, 120, 128},
        shine{190, 210, 214};
    const double waterLine = size * 0.84;
    auto foliage = [&](double x, double y) {
        // Clumps of leaves: coarse clumps shaded by their slope, fine grain for the single leaves.
        const double clump = n.fbm(x / 9.0, y / 9.0, 4);
        const double lit = n.fbm((x - 1) / 9.0, (y - 1) / 9.0, 4) - clump;
        const double grain = leaves.fbm(x / 1.6, y / 1.6, 2);
        const double t = 0.5 + 0.9 * clump + 6 * lit + 0.35 * grain;
        return ramp({darkLeaf, leaf, lightLeaf, yellowLeaf}, t);
    };
    return paintPixels(size, size, [&](double x, double y) {
        // The tree line: a ragged skyline of crowns, higher on the left.
        const double crowns = 14 + 8 * n.fbm(x / 11.0, 4.5, 4) + x * 0.06;
        if (y < waterLine) {
            if (y < crowns && leaves.fbm(x / 3.0, y / 3.0, 3) < 0.25 + (crowns - y) * 0.02)
                return mix(skyHigh, sky, y / crowns);
            return foliage(x, y) * (0.75 + 0.25 * smoothstep(crowns, crowns + 30, y));
        }
        // The pond: the garden upside down, darker, broken by ripples.
        const double ripple = n.at(x / 6.0, y * 1.5);
        const double mirrored = 2 * waterLine - y + 2 * ripple;
        Rgb c = mix(water, foliage(x + 2 * ripple, mirrored) * 0.6, 0.55);
        if (ripple > 0.45)
            c = mix(c, shine, 0.6);
        return c;
    });
}
