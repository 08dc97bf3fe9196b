#pragma once

#include <QImage>
#include <QRgb>
#include <algorithm>
#include <cmath>

// Small colour arithmetic for the per-pixel painters: colours as three reals, so that layers can
// be mixed and lit without rounding at every step; rounded once, when the pixel is written.
struct Rgb {
    double r = 0, g = 0, b = 0;

    friend Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
    friend Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
    friend Rgb operator*(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
    QRgb rgb() const {
        auto c = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); };
        return qRgb(c(r), c(g), c(b));
    }
    static Rgb of(QRgb c) { return {double(qRed(c)), double(qGreen(c)), double(qBlue(c))}; }
};

inline Rgb mix(Rgb a, Rgb b, double t) {
    return a + (b - a) * t;
}

inline double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A colour ramp through evenly spaced stops, t in 0 .. 1.
template <std::size_t N> Rgb ramp(const Rgb (&stops)[N], double t) {
    t = std::clamp(t, 0.0, 1.0) * (N - 1);
    const auto i = std::min(static_cast<std::size_t>(t), N - 2);
    return mix(stops[i], stops[i + 1], t - static_cast<double>(i));
}

// A picture filled pixel by pixel from f(x, y), which is given the pixel's centre.
template <class F> QImage paintPixels(int w, int h, F f) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            line[x] = f(x + 0.5, y + 0.5).rgb();
        }
    }
    return image;
}
