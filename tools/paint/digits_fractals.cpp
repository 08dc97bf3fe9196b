// Grounds of the 3, 4 and 5: escape-time fractals, computed here and sampled 3 x 3 per pixel so
// that their filaments come out smooth at this small size.
#include "digit_grounds.h"
#include "noise.h"
#include "shade.h"

#include <complex>

namespace {

using Complex = std::complex<double>;

// Escape of the orbit z -> z^power + c from z0. Returns the smooth iteration count (mu), or a
// negative value for a point that never escapes (inside the set).
double escape(Complex z, Complex c, int power, int limit) {
    for (int i = 0; i < limit; ++i) {
        z = power == 2 ? z * z + c : z * z * z + c;
        const double m = std::norm(z);
        if (m > 256.0) {
            return i + 1 - std::log2(std::log2(m) / 2.0) / std::log2(double(power));
        }
    }
    return -1;
}

// Averages f over a 3 x 3 grid inside the pixel; a pixel wholly inside one flat colour stays
// exactly that colour, which the kept ground colours rely on.
template <class F> QImage supersampled(int size, F f) {
    return paintPixels(size, size, [&](double x, double y) {
        Rgb sum;
        for (int j = -1; j <= 1; ++j) {
            for (int i = -1; i <= 1; ++i) {
                sum = sum + f(x + i / 3.0, y + j / 3.0);
            }
        }
        const Rgb mean = sum * (1.0 / 9.0);
        const Rgb first = f(x - 1 / 3.0, y - 1 / 3.0);
        // Exactness where all samples agree: averaging in reals would round the same anyway,
        // but only if no sample differs.
        return std::fabs(mean.r - first.r) + std::fabs(mean.g - first.g) +
                           std::fabs(mean.b - first.b) <
                       1e-9
                   ? first
                   : mean;
    });
}

} // namespace

// The Mandelbrot set, whole, its dark blue body fringed in white and yellow, then a halo from
// green to cyan fading into the flat dark blue ground.
QImage mandelbrotGround(int size) {
    const Rgb ground = Rgb::of(kMandelbrotGround), body{0, 0, 96}, white{255, 255, 255},
              yellow{255, 236, 64}, green{32, 192, 72}, cyan{40, 220, 230};
    const double scale = 2.9 / size;
    return supersampled(size, [&](double x, double y) {
        // The set lies across the picture, its main bulb on the right, as it is always shown.
        const Complex c(-0.72 + (x - size / 2.0) * scale, (y - size / 2.0) * scale);
        const double mu = escape(0, c, 2, 200);
        if (mu < 0) {
            return body;
        }
        if (mu < 3.5) {
            return ground;
        }
        // From the ground inwards: cyan, green, yellow, white at the very edge of the body.
        const double t = std::clamp((mu - 3.5) / 22.0, 0.0, 1.0);
        return ramp({ground, cyan, green, yellow, white}, std::sqrt(t));
    });
}

// An escape-time ground (the Julia set of c = i, far from its filaments) shading from red-orange
// in one corner to yellow in the other, with a branching tree grown over it by an iterated
// function system: each of its points is one speck of violet, purple or green.
QImage branchingGround(int size) {
    const Rgb redOrange{228, 70, 24}, orange{242, 140, 30}, yellow{252, 224, 72};
    const double scale = 3.2 / size;
    QImage image = supersampled(size, [&](double x, double y) {
        const Complex z((x - size / 2.0) * scale, (y - size / 2.0) * scale);
        const double mu = escape(z, Complex(0, 1), 2, 60);
        const Rgb shade = ramp({redOrange, orange, yellow}, (x + y) / (2.0 * size));
        return mix(shade, yellow, mu < 0 ? 0.8 : smoothstep(2, 9, mu) * 0.8);
    });
    // Barnsley's tree: a trunk, two branches turned 45 degrees each way at half the size, and a
    // small crown; the chaos game visits the attractor in proportion to these weights.
    struct Map {
        double a, b, c, d, e, f, weight;
    };
    static constexpr Map maps[] = {{0, 0, 0, 0.5, 0, 0, 0.05},
                                   {0.42, -0.42, 0.42, 0.42, 0, 0.2, 0.4},
                                   {0.42, 0.42, -0.42, 0.42, 0, 0.2, 0.4},
                                   {0.1, 0, 0, 0.1, 0, 0.2, 0.15}};
    const QRgb specks[] = {qRgb(150, 64, 210), qRgb(92, 20, 116), qRgb(60, 170, 64),
                           qRgb(196, 120, 236)};
    Rng rng(2401);
    double x = 0, y = 0;
    for (int i = 0; i < 26000; ++i) {
        double pick = rng.uniform();
        const Map* m = maps;
        while (pick > m->weight && m != maps + 3) {
            pick -= m->weight;
            ++m;
        }
        const double nx = m->a * x + m->b * y + m->e, ny = m->c * x + m->d * y + m->f;
        x = nx;
        y = ny;
        if (i < 20) {
            continue; // the first points have not reached the attractor yet
        }
        const int px = static_cast<int>(size / 2.0 + x * size * 2.5);
        const int py = static_cast<int>(size + 2 - y * size * 2.1);
        if (image.rect().contains(px, py)) {
            image.setPixel(px, py, specks[rng.below(4)]);
        }
    }
    return image;
}

// A cubic Mandelbrot set, symmetric about both axes: a black figure edged in gold inside a
// violet glow, on dark purple, in a frame of one light violet line above and to the left, a dark
// purple one to the right, and two black rows at the bottom.
QImage borderedGround(int size) {
    const Rgb ground = Rgb::of(kBorderedGround), black = Rgb::of(kBorderBottom), gold{236, 182, 46},
              paleGold{255, 230, 140}, violet{150, 64, 186};
    const double scale = 2.5 / size;
    QImage image = supersampled(size, [&](double x, double y) {
        // Rotated a quarter turn, so the figure stands upright with its lobes to the sides.
        const Complex c((y - size / 2.0) * scale, (x - size / 2.0) * scale);
        const double mu = escape(0, c, 3, 150);
        if (mu < 0) {
            return black;
        }
        if (mu < 2.2) {
            return ground;
        }
        if (mu < 7) {
            return mix(ground, violet, smoothstep(2.2, 7, mu));
        }
        return mix(gold, paleGold, std::clamp((mu - 12) / 20.0, 0.0, 1.0));
    });
    for (int i = 0; i < size; ++i) {
        image.setPixel(i, 0, kBorderLight);
        image.setPixel(0, i, kBorderLight);
        image.setPixel(size - 1, i, kBorderDark);
    }
    for (int x = 0; x < size; ++x) {
        image.setPixel(x, size - 1, kBorderBottom);
        image.setPixel(x, size - 2, kBorderBottom);
    }
    return image;
}
