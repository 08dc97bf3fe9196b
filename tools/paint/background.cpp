// The game window's background: an autumn mountain landscape, 640 x 480, painted back to front
// as a rendered terrain would be: sky, far range with its snow-dusted crest, the pale green plain
// on the horizon, the brown middle range, the dark ridge at the right edge, three folds of the
// wooded valley, and the boulder in the foreground.
#include "noise.h"
#include "pictures.h"
#include "quantiser.h"
#include "shade.h"

#include <QPainter>
#include <array>
#include <vector>

namespace {

constexpr int kW = 640, kH = 480;
// The sky's own colour; most of the sky is exactly this, under and between the clouds.
constexpr QRgb kSky = qRgb(181, 198, 206);

// A profile through control points (x, y), smoothed with Catmull-Rom splines.
struct Point {
    double x, y;
};
double profile(const std::vector<Point>& pts, double x) {
    if (x <= pts.front().x)
        return pts.front().y;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        if (x > pts[i + 1].x)
            continue;
        const Point& p1 = pts[i];
        const Point& p2 = pts[i + 1];
        const Point& p0 = i > 0 ? pts[i - 1] : p1;
        const Point& p3 = i + 2 < pts.size() ? pts[i + 2] : p2;
        const double t = (x - p1.x) / (p2.x - p1.x);
        const double m1 = (p2.y - p0.y) / 2, m2 = (p3.y - p1.y) / 2;
        const double t2 = t * t, t3 = t2 * t;
        return (2 * t3 - 3 * t2 + 1) * p1.y + (t3 - 2 * t2 + t) * m1 + (-2 * t3 + 3 * t2) * p2.y +
               (t3 - t2) * m2;
    }
    return pts.back().y;
}

// Which layer is in front at each pixel; trees are planted only where their slope shows.
enum Layer : unsigned char { Sky, Far, Plain, Middle, Ridge, Valley1, Valley2, Valley3, Boulder };

struct Scene {
    QImage image{kW, kH, QImage::Format_RGB32};
    std::vector<Layer> layer = std::vector<Layer>(kW * kH, Sky);
    void set(int x, int y, Layer l, Rgb c) {
        layer[static_cast<std::size_t>(y * kW + x)] = l;
        image.setPixel(x, y, c.rgb());
    }
    Layer at(int x, int y) const { return layer[static_cast<std::size_t>(y * kW + x)]; }
};

const Noise cloudNoise(101), rockNoise(202), detailNoise(303), fieldNoise(404), snowNoise(505);

// Skylines, in rows from the top. The far one keeps the sky between rows 120 and 150: the crest
// at x 232 touches row 121, the plain lies flat at row 148, the dark ridge climbs to row 123.
double farTop(double x) {
    static const std::vector<Point> pts = {
        {0, 141},   {40, 137},  {85, 143},  {125, 134}, {165, 128}, {205, 124}, {232, 121.5},
        {258, 125}, {290, 131}, {330, 139}, {365, 145}, {390, 148}, {640, 148}};
    const double rough = x < 375 ? 3.2 : 0.6;
    return std::clamp(profile(pts, x) + rough * detailNoise.fbm(x / 14.0, 0.5, 4), 120.5, 148.0);
}
double middleTop(double x) {
    static const std::vector<Point> pts = {
        {0, 168},   {50, 162},  {105, 174}, {160, 184}, {215, 190}, {270, 183}, {320, 176},
        {360, 172}, {395, 179}, {440, 186}, {500, 183}, {560, 189}, {640, 190}};
    return profile(pts, x) + 3.0 * detailNoise.fbm(x / 11.0, 3.5, 4);
}
double ridgeTop(double x) {
    static const std::vector<Point> pts = {{520, 200}, {548, 176}, {575, 154},
                                           {605, 136}, {625, 127}, {640, 123}};
    return x < 520 ? 1e9 : profile(pts, x) + 2.0 * detailNoise.fbm(x / 9.0, 7.5, 3);
}
double valleyTop(int fold, double x) {
    static const std::array<std::vector<Point>, 3> pts = {{
        {{0, 222}, {90, 214}, {190, 226}, {300, 236}, {410, 228}, {520, 238}, {640, 246}},
        {{0, 272}, {120, 284}, {240, 292}, {360, 280}, {470, 290}, {560, 276}, {640, 284}},
        {{0, 352}, {110, 346}, {230, 360}, {340, 372}, {460, 362}, {560, 376}, {640, 370}},
    }};
    return profile(pts[static_cast<std::size_t>(fold)], x) +
           2.5 * detailNoise.fbm(x / 20.0, 11.0 + fold * 3.0, 3);
}

// The sky: flat sky colour, under stratified clouds that are white on top and grey-blue beneath,
// darker and denser towards the top of the picture, as under an overcast autumn sky.
Rgb skyAt(int x, int y) {
    const Rgb white{244, 246, 248}, light{214, 224, 230}, greyBlue{146, 164, 182},
        dark{118, 136, 156};
    Rgb c = Rgb::of(kSky);
    // Three bands of cloud, each a stretched fractal with its own density.
    struct Band {
        double centre, halfHeight, cover, sx, sy;
    };
    static constexpr Band bands[] = {
        {12, 30, 0.05, 150, 20}, {58, 34, 0.14, 120, 16}, {104, 26, 0.22, 95, 12}};
    for (int i = 0; i < 3; ++i) {
        const Band& b = bands[i];
        const double fall = 1 - std::min(1.0, std::fabs(y - b.centre) / b.halfHeight);
        if (fall <= 0)
            continue;
        const double n = cloudNoise.fbm(x / b.sx + i * 7.1, y / b.sy + i * 3.3, 6, 0.55);
        const double density = smoothstep(b.cover, b.cover + 0.32, n * fall + 0.08 * fall);
        if (density <= 0)
            continue;
        // Lit from above: where the cloud thins upwards it is bright, deep inside it is grey.
        const double above = cloudNoise.fbm(x / b.sx + i * 7.1, (y - 3) / b.sy + i * 3.3, 6, 0.55);
        const double rim = std::clamp((n - above) * 6.0, -1.0, 1.0);
        Rgb cloud =
            i == 0 ? mix(greyBlue, dark, 0.5 + 0.5 * rim) : mix(light, white, 0.5 - 0.5 * rim);
        if (i > 0 && density > 0.7)
            cloud = mix(cloud, greyBlue, (density - 0.7) * 1.2);
        c = mix(c, cloud, density);
    }
    return c;
}

// Rock shading shared by the mountain layers: vertical gullies from a ridged fractal, lit from
// the left, fading into the sky colour with distance.
Rgb rockAt(double x, double y, Rgb lit, Rgb shadow, double sx, double sy, double haze,
           double seed) {
    const double h = rockNoise.ridged(x / sx + seed, y / sy, 6);
    const double hl = rockNoise.ridged((x - 1.5) / sx + seed, y / sy, 6);
    const double slope = std::clamp((hl - h) * 5.0 + 0.5, 0.0, 1.0);
    Rgb c = mix(shadow, lit, slope * 0.7 + h * 0.3);
    c = c * (0.92 + 0.16 * detailNoise.at(x / 2.5, y / 2.5));
    return mix(c, Rgb::of(kSky), haze);
}

void paintSky(Scene& s) {
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < kW; ++x)
            s.set(x, y, Sky, skyAt(x, y));
}

void paintFarRange(Scene& s) {
    const Rgb lit{168, 150, 132}, shadow{92, 86, 90}, snow{246, 248, 250}, snowShade{170, 184, 204};
    for (int x = 0; x < kW; ++x) {
        const double top = farTop(x);
        for (int y = static_cast<int>(std::ceil(top)); y < 200; ++y) {
            Rgb c = rockAt(x, y, lit, shadow, 9, 26, 0.38, 0);
            // Snow dusts the massif's upper 20 or so rows, caught in the gullies' lit side.
            const double massif = smoothstep(110, 175, x) * (1 - smoothstep(290, 345, x));
            const double depth = (y - top) / (26.0 + 10 * snowNoise.fbm(x / 30.0, 0.3, 3));
            const double cover = massif * (1 - smoothstep(0.25, 1.0, depth)) +
                                 0.35 * snowNoise.fbm(x / 5.0, y / 9.0, 3);
            if (cover > 0.42) {
                const double h = rockNoise.ridged(x / 9.0, y / 26.0, 6);
                const double hl = rockNoise.ridged((x - 1.5) / 9.0, y / 26.0, 6);
                c = mix(snowShade, snow, std::clamp((hl - h) * 5.0 + 0.6, 0.0, 1.0));
            }
            s.set(x, y, Far, c);
        }
    }
}

// The plain: pale green fields far off, flat on the horizon right of the centre, crossed by faint
// hedgerows that run along the horizon as they do when seen from far above.
void paintPlain(Scene& s) {
    const Rgb pale{190, 206, 150}, paler{206, 216, 168}, hedge{150, 170, 120};
    for (int x = 370; x < 575; ++x) {
        const double fade = smoothstep(370, 395, x) * (1 - smoothstep(550, 575, x));
        for (int y = 148; y < 200; ++y) {
            const double f = fieldNoise.fbm(x / 16.0, y / 2.2, 3);
            Rgb c = mix(pale, paler, 0.5 + f);
            if (fieldNoise.at(x / 40.0, y / 1.3) > 0.45)
                c = hedge;
            // The edges fade into the far range so the plain sits in a gap of it.
            const Rgb behind = Rgb::of(s.image.pixel(x, y));
            s.set(x, y, fade > 0.5 ? Plain : s.at(x, y),
                  mix(behind, mix(c, Rgb::of(kSky), 0.12), fade));
        }
    }
}

void paintMiddleRange(Scene& s) {
    const Rgb lit{158, 118, 82}, shadow{78, 62, 52};
    for (int x = 0; x < kW; ++x)
        for (int y = static_cast<int>(std::ceil(middleTop(x))); y < 300; ++y)
            s.set(x, y, Middle, rockAt(x, y, lit, shadow, 12, 30, 0.16, 40));
}

void paintRidge(Scene& s) {
    const Rgb lit{92, 80, 74}, shadow{40, 36, 38};
    for (int x = 520; x < kW; ++x)
        for (int y = static_cast<int>(std::ceil(std::max(120.5, ridgeTop(x)))); y < 330; ++y)
            s.set(x, y, Ridge, rockAt(x, y, lit, shadow, 8, 20, 0.04, 80));
}

// The valley's slopes: meadow green and autumn red-brown in broad patches, shaded by the rolling
// of the ground; nearer folds are a little stronger in colour.
void paintValley(Scene& s) {
    const Rgb green{92, 128, 58}, yellowGreen{138, 148, 66}, redBrown{142, 78, 46},
        darkGreen{58, 88, 44};
    for (int fold = 0; fold < 3; ++fold) {
        const auto layer = static_cast<Layer>(Valley1 + fold);
        const double haze = 0.16 - fold * 0.07;
        for (int x = 0; x < kW; ++x) {
            const double top = valleyTop(fold, x);
            for (int y = static_cast<int>(std::ceil(top)); y < kH; ++y) {
                const double patch = fieldNoise.fbm(x / 70.0 + fold * 5.0, y / 28.0, 4);
                Rgb c = patch > 0.12 ? mix(yellowGreen, redBrown, smoothstep(0.12, 0.3, patch))
                                     : mix(darkGreen, green, smoothstep(-0.4, 0.1, patch));
                // The fold is rounded: lit near its crest, in shade as it falls away.
                const double depth = (y - top) / 60.0;
                const double roll = 1.08 - 0.35 * smoothstep(0.0, 1.0, depth) +
                                    0.1 * detailNoise.fbm(x / 8.0, y / 5.0, 3);
                c = c * roll;
                s.set(x, y, layer, mix(c, Rgb::of(kSky), haze));
            }
        }
    }
}

// Small autumn trees, scattered over the valley folds; farther ones smaller. Each is a round
// crown lit from the upper left, its own shadow on the slope below right.
void paintTrees(Scene& s) {
    const Rgb crowns[] = {{196, 44, 30}, {228, 122, 28}, {232, 202, 52},
                          {70, 118, 44}, {176, 64, 26},  {60, 96, 40}};
    Rng rng(777);
    struct Tree {
        double x, y, r;
        Rgb crown;
    };
    std::vector<Tree> trees;
    for (int i = 0; i < 2600; ++i) {
        const double x = rng.range(0, kW), y = rng.range(205, kH);
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        const Layer l = s.at(ix, iy);
        if (l < Valley1 || l > Valley3)
            continue;
        // Trees gather in groves: keep a tree only where the grove field is dense enough.
        if (fieldNoise.fbm(x / 45.0 + 9, y / 30.0, 3) < -0.05 + rng.range(-0.12, 0.12))
            continue;
        const double r = 1.4 + (y - 205) / 80.0 + rng.range(-0.3, 0.5);
        trees.push_back({x, y, r, crowns[rng.below(6)] * rng.range(0.88, 1.08)});
    }
    std::sort(trees.begin(), trees.end(), [](const Tree& a, const Tree& b) { return a.y < b.y; });
    for (const Tree& t : trees) {
        const int x0 = static_cast<int>(t.x - t.r - 2), x1 = static_cast<int>(t.x + t.r + 3);
        const int y0 = static_cast<int>(t.y - 2.4 * t.r), y1 = static_cast<int>(t.y + t.r + 2);
        for (int y = std::max(0, y0); y <= std::min(kH - 1, y1); ++y) {
            for (int x = std::max(0, x0); x <= std::min(kW - 1, x1); ++x) {
                const Layer under = s.at(x, y);
                if (under == Boulder || under == Ridge)
                    continue;
                // The crown sits one radius above the tree's foot.
                const double dx = (x + 0.5 - t.x) / t.r,
                             dy = (y + 0.5 - (t.y - 1.3 * t.r)) / (1.25 * t.r);
                const double d = dx * dx + dy * dy;
                Rgb here = Rgb::of(s.image.pixel(x, y));
                if (d <= 1.0) {
                    const double light = 1.12 - 0.45 * std::clamp((dx + dy) * 0.6 + 0.3, 0.0, 1.0);
                    here = t.crown * (light * (0.9 + 0.2 * detailNoise.at(x * 0.9, y * 0.9)));
                } else {
                    // Shadow and trunk, just below and to the right of the crown.
                    const double sx = (x + 0.5 - t.x - 0.8 * t.r) / (1.2 * t.r);
                    const double sy = (y + 0.5 - t.y) / (0.45 * t.r + 0.6);
                    if (sx * sx + sy * sy <= 1.0)
                        here = here * 0.62;
                    if (t.r > 2.2 && std::fabs(x + 0.5 - t.x) < 0.6 && y + 0.5 > t.y - 0.5 * t.r &&
                        y + 0.5 < t.y + 0.5)
                        here = Rgb{66, 46, 34};
                }
                s.image.setPixel(x, y, here.rgb());
            }
        }
    }
}

// The boulder: a big rounded grey-brown rock in the lower-left corner, lit from the upper left,
// with cracks and a few patches of lichen.
void paintBoulder(Scene& s) {
    const Rgb light{178, 164, 144}, mid{128, 114, 98}, dark{58, 50, 44}, lichen{150, 150, 96};
    const double cx = 70, cy = 470, rx = 150, ry = 118;
    for (int y = 330; y < kH; ++y) {
        for (int x = 0; x < 240; ++x) {
            const double angle = std::atan2(y - cy, x - cx);
            const double wobble =
                1 + 0.08 * rockNoise.fbm(std::cos(angle) * 2 + 5, std::sin(angle) * 2, 3);
            const double dx = (x - cx) / (rx * wobble), dy = (y - cy) / (ry * wobble);
            const double d2 = dx * dx + dy * dy;
            if (d2 > 1.0)
                continue;
            // A sphere-like normal, roughened by noise, against a light from the upper left.
            const double nz = std::sqrt(1 - d2);
            const double bump = rockNoise.fbm(x / 14.0, y / 10.0, 5);
            const double lambert =
                std::clamp(-0.55 * dx - 0.6 * dy + 0.58 * nz + 0.35 * bump, 0.0, 1.0);
            Rgb c =
                lambert > 0.5 ? mix(mid, light, (lambert - 0.5) * 2) : mix(dark, mid, lambert * 2);
            c = c * (0.93 + 0.14 * detailNoise.at(x / 1.7, y / 1.7));
            const double crack = rockNoise.ridged(x / 40.0 + 3, y / 25.0 + 3, 3);
            if (crack > 0.93)
                c = dark * 0.9;
            if (fieldNoise.fbm(x / 9.0 + 20, y / 7.0, 3) > 0.38 && lambert > 0.4)
                c = mix(c, lichen, 0.55);
            s.set(x, y, Boulder, c);
        }
    }
}

} // namespace

QImage paintBackground() {
    Scene s;
    paintSky(s);
    paintFarRange(s);
    paintPlain(s);
    paintMiddleRange(s);
    paintRidge(s);
    paintValley(s);
    paintTrees(s);
    paintBoulder(s);
    return quantise(s.image, {.keep = {kSky}, .exclusive = {}, .dither = true});
}
