// The two board squares without a digit: the calm marble of a square at rest and the fiery
// texture of the lit square. They must differ at a glance, from across the room: pale, cool and
// quiet against bright, warm and busy.
#include "noise.h"
#include "pictures.h"
#include "quantiser.h"
#include "shade.h"

namespace {

constexpr int kSize = 78;
constexpr QRgb kMarble = qRgb(156, 173, 115);
constexpr QRgb kAmber = qRgb(252, 172, 10);
constexpr QRgb kOrange = qRgb(252, 128, 20);

} // namespace

// Sage-green marble: mostly the one marble colour in broad flat clouds of nearby shades, crossed
// by thin darker veins that run diagonally, from the upper left to the lower right.
QImage paintSquareAtRest() {
    const Noise n(1201);
    const Rgb base = Rgb::of(kMarble), lighter{166, 182, 127}, darker{145, 163, 106},
              vein{92, 118, 68}, halo{138, 156, 100};
    const QImage image = paintPixels(kSize, kSize, [&](double x, double y) {
        const double cloud = n.fbm(x / 22.0, y / 22.0, 4);
        // Cloudiness in three flat steps: the marble's own colour wins most of the square.
        Rgb c = cloud > 0.28 ? lighter : cloud < -0.3 ? darker : base;
        // Veins: where a turbulent diagonal wave crosses zero; the fractal bends them.
        const double wave = std::sin((x - y) * 0.075 + 2.2 * n.fbm(x / 40.0 + 4, y / 40.0, 3));
        const double width = std::fabs(wave);
        const double thin = 0.03 + 0.05 * (0.5 + 0.5 * n.at(x / 16.0, y / 16.0 + 9));
        if (width < thin) {
            c = vein;
        } else if (width < thin * 2.4) {
            c = mix(halo, c, (width - thin) / (thin * 1.4));
        }
        // A second, fainter family of hair veins at a steeper angle.
        const double hair =
            std::sin((x - 0.6 * y) * 0.16 + 2.5 * n.fbm(x / 25.0, y / 25.0 + 20, 3));
        if (std::fabs(hair) < 0.03) {
            c = mix(c, vein, 0.55);
        }
        return c;
    });
    return quantise(image, {.keep = {kMarble}, .exclusive = {}, .dither = false});
}

// Flames: tongues of a fractal stretched upwards and bent by a second one, sorted into broad
// flat bands of orange and amber with yellow at their hottest, red-brown swirls curling through
// the cooler orange, and a few pale yellow-green glints at the tips.
QImage paintSquareLit() {
    const Noise n(1301), warp(1302), curl(1303);
    const Rgb orange = Rgb::of(kOrange), amber = Rgb::of(kAmber), yellow{255, 214, 48},
              swirl{140, 48, 20}, glint{226, 244, 128};
    const QImage image = paintPixels(kSize, kSize, [&](double x, double y) {
        // The warp sways the tongues sideways more than it lifts them.
        const double wx = x / 11.0 + 1.3 * warp.fbm(x / 30.0, y / 24.0, 3);
        const double wy = y / 26.0 + 0.5 * warp.fbm(x / 30.0 + 7, y / 24.0 + 3, 3);
        const double heat =
            n.fbm(wx, wy, 5) + 0.15 * std::sin(x * 0.35 + 3 * warp.at(x / 20, y / 20));
        Rgb c = heat < -0.02  ? orange
                : heat < 0.24 ? amber
                              : mix(amber, yellow, smoothstep(0.24, 0.36, heat));
        // Swirls: where a curling field crosses zero, only in the cooler flame.
        const double s =
            curl.fbm(x / 22.0 + 0.8 * std::sin(y / 9.0), y / 22.0 + 0.8 * std::cos(x / 9.0), 2);
        if (heat < 0.2 && std::fabs(s) < 0.035) {
            c = mix(swirl, c, std::fabs(s) / 0.035 * 0.5);
        }
        if (heat > 0.4 && n.at(x / 2.5, y / 2.5) > 0.3) {
            c = glint;
        }
        return c;
    });
    return quantise(image, {.keep = {kAmber, kOrange}, .exclusive = {}, .dither = false});
}
