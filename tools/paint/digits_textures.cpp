// Grounds of the 1, 2, 6 and 7: textures, drawn from noise fields.
#include "digit_grounds.h"
#include "noise.h"
#include "shade.h"

// A whirlpool: water spiralling into the centre, its streaks tighter the nearer they are, in deep
// blue, cyan and foaming white.
QImage whirlpoolGround(int size) {
    const Noise n(2101);
    const Rgb deep{16, 48, 170}, blue{34, 102, 222}, cyan{52, 198, 232}, foam{246, 250, 255};
    const double c = size / 2.0;
    return paintPixels(size, size, [&](double x, double y) {
        const double dx = x - c, dy = y - c;
        const double r = std::hypot(dx, dy) + 0.5;
        const double a = std::atan2(dy, dx);
        // Logarithmic spiral arms, bent a little by noise so the water looks alive.
        const double phase = a * 3 + std::log(r) * 4.2 + 1.2 * n.fbm(x / 14.0, y / 14.0, 3);
        const double s = 0.5 + 0.5 * std::sin(phase);
        Rgb col = ramp({deep, blue, cyan, foam}, s * s * (1.1 - 0.002 * r));
        // The eye of the whirlpool is dark, the rim a little lighter.
        col = mix(deep * 0.6, col, smoothstep(2, 12, r));
        return col;
    });
}

// Mottled stone: irregular patches of dark green, grey and pale yellow, crossed by black cracks
// that follow the patch borders of a cell noise, as in old glazed ceramic.
QImage crackedGround(int size) {
    const Noise n(2201), cells(2202);
    const Rgb patches[] = {
        {52, 92, 56}, {138, 140, 128}, {226, 222, 158}, {86, 120, 78}, {170, 170, 150}};
    const Rgb crack{0, 0, 0};
    return paintPixels(size, size, [&](double x, double y) {
        const double wx = x + 5 * n.fbm(x / 14.0, y / 14.0, 3);
        const double wy = y + 5 * n.fbm(x / 14.0 + 5, y / 14.0, 3);
        const Noise::Cells c = cells.cells(wx / 15.0, wy / 15.0);
        Rgb col = patches[c.id % 5] * (0.9 + 0.15 * n.fbm(x / 4.0, y / 4.0, 3));
        if (c.second - c.nearest < 0.07) {
            col = crack;
        }
        return col;
    });
}

// Moss: a dense dark green speckle of tiny leaves, brighter tips lit here and there.
QImage mossGround(int size) {
    const Noise n(2601);
    Rng rng(2602);
    const Rgb shadow{14, 40, 16}, dark{30, 72, 28}, mid{58, 104, 40}, tip{118, 150, 60};
    QImage image = paintPixels(size, size, [&](double x, double y) {
        const double clump = n.fbm(x / 10.0, y / 10.0, 4);
        const double grain = n.at(x / 1.3, y / 1.3);
        return ramp({shadow, dark, mid, tip}, 0.45 + 0.45 * clump + 0.3 * grain);
    });
    for (int i = 0; i < size * size / 9; ++i) {
        const int x = rng.below(size), y = rng.below(size);
        image.setPixel(x, y, (rng.uniform() < 0.5 ? tip : shadow).rgb());
    }
    return image;
}

// Terracotta floor tiles laid on the diagonal, so that their cream joints meet in a diamond
// around the numeral in the middle.
QImage tiledGround(int size) {
    const Noise n(2701);
    const Rgb clay{196, 84, 44}, dark{158, 58, 32}, light{220, 112, 62}, joint{236, 222, 184};
    const double c = size / 2.0;
    const double tile = 30; // half the diagonal of a tile
    return paintPixels(size, size, [&](double x, double y) {
        // Diagonal coordinates: the tile joints run along u and v, the middle tile is centred.
        const double u = (x - c) + (y - c), v = (x - c) - (y - c);
        const double fu = std::fabs(std::remainder(u - tile, 2 * tile)),
                     fv = std::fabs(std::remainder(v - tile, 2 * tile));
        if (fu < 1.6 || fv < 1.6) {
            return joint * (0.93 + 0.07 * n.at(x / 2.0, y / 2.0));
        }
        // Each tile has its own shade of fired clay, with cloudy firing marks.
        const int tu = static_cast<int>(std::floor((u + tile) / (2 * tile)));
        const int tv = static_cast<int>(std::floor((v + tile) / (2 * tile)));
        const double own =
            (hash32(std::uint32_t(tu + 50), std::uint32_t(tv + 50), 2702) % 100) / 100.0;
        Rgb col = mix(dark, light, 0.25 + 0.5 * own);
        col = mix(col, clay, 0.4 + 0.3 * n.fbm(x / 9.0, y / 9.0, 4));
        // A thin shadow along the tile's lower edges gives it thickness.
        if (fu < 3.0 || fv < 3.0) {
            col = col * 0.85;
        }
        return col;
    });
}
