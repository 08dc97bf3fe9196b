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
        if (width < thin)
            c = vein;
        else if (width < thin * 2.4)
            c = mix(halo, c, (width - thin) / (thin * 1.4));
        // A second, fainter family of hair veins at a steeper angle.
        const double hair =
            std::sin((x - 0.6 * y) * 0.16 + 2.5 * n.fbm(x / 25.0, y / 25.0 + 20, 3));
        if (std::fabs(hair) < 0.03)
            c = mix(c, vein, 0.55);
        return c;
    });
    return quantise(image, {.keep = {kMarble}, .exclusive = {}, .dither = false});
}

// Flames: a warped fractal sorted into bands of orange and amber, with red-brown swirls where
// the warp folds over and a few pale yellow-green glints on the brightest tongues.
QImage paintSquareLit() {
    const Noise n(1301), warp(1302);
    const Rgb orange = Rgb::of(kOrange), amber = Rgb::of(kAmber), yellow{255, 214, 48},
              swirl{146, 52, 22}, glint{226, 244, 128};
    const QImage image = paintPixels(kSize, kSize, [&](double x, double y) {
        // Domain warping turns the noise into curling tongues, rising as flames do.
        const double wx = x / 20.0 + 1.6 * warp.fbm(x / 26.0, y / 20.0, 4);
        const double wy = y / 13.0 + 1.6 * warp.fbm(x / 26.0 + 7, y / 20.0 + 3, 4);
        const double v = n.fbm(wx, wy, 5);
        Rgb c = v < -0.05  ? orange
                : v < 0.22 ? amber
                           : mix(amber, yellow, smoothstep(0.22, 0.4, v));
        const double curl = std::fabs(n.fbm(wx * 0.9 + 5, wy * 0.9, 2));
        if (curl < 0.04)
            c = mix(swirl, c, curl / 0.04 * 0.6);
        if (v > 0.42 && n.at(x / 3.0, y / 3.0) > 0.35)
            c = glint;
        return c;
    });
    return quantise(image, {.keep = {kAmber, kOrange}, .exclusive = {}, .dither = false});
}
