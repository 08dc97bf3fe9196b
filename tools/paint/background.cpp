// The game window's background, 640 x 480: an autumn mountain landscape, rendered as a terrain
// program renders one. A height field (valley, a band of brown and grey mountains, a snowy
// massif, a flat plain reaching to the horizon, a near dark ridge) is ray-cast column by column
// from a camera high over the valley, lit by a low sun from the left and veiled by haze with
// distance; autumn trees are planted on it as small sprites, the boulder is set in front, and
// the sky and its clouds are painted above. Rendered at twice the size and averaged down, so that
// crests and tree crowns are smooth.
//
// Composition, fixed by the game window that lies over it: the sky fills the upper 120 to 150
// rows (the board's top row stands on it), the mountain band lies behind the board, the wooded
// valley under the counters (rows 259 to 332), the boulder in the lower-left corner clear of both.
#include "noise.h"
#include "pictures.h"
#include "quantiser.h"
#include "shade.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kW = 640, kH = 480;
constexpr int kSuper = 2; // rendered at 1280 x 960
// The sky's own colour; most of the sky is exactly this, under and between the clouds.
constexpr QRgb kSky = qRgb(181, 198, 206);
const Rgb kHaze{184, 198, 206};

const Noise terrainNoise(101), detailNoise(202), colourNoise(303), cloudNoise(404), treeNoise(505);

// Camera: high above the valley floor, looking level; the horizon at row 144. World units are
// arbitrary (about a metre); x to the right, z away from the viewer, heights up.
constexpr double kCamHeight = 400, kFocal = 500, kHorizon = 144, kNear = 540, kFar = 60000;

// Smooth bump of radius r around (cx, cz): 1 at the centre, 0 from r on.
double bump(double x, double z, double cx, double cz, double rx, double rz) {
    const double d = std::hypot((x - cx) / rx, (z - cz) / rz);
    return d >= 1 ? 0 : (1 - d * d) * (1 - d * d);
}

// The land right of the centre beyond the mountain band: the plain, flat out to the horizon.
double plainWeight(double x, double z) {
    const double dir = x / z;
    return smoothstep(3400, 5200, z) * smoothstep(0.0, 0.1, dir);
}

// The near ridge that rises at the right edge of the picture, by direction from the viewer.
double ridgeWeight(double x, double z) {
    const double dir = x / z;
    return smoothstep(0.36, 0.66, dir) * bump(0, z, 0, 1000, 1, 520);
}

struct Terrain {
    double height(double x, double z) const {
        const double dir = x / z;
        // The valley floor: rolling ground that climbs towards both sides of the view.
        double h = 50 + 80 * terrainNoise.fbm(x / 1100, z / 800, 5) +
                   110 * smoothstep(0.25, 0.7, std::fabs(dir)) * (1 - smoothstep(1000, 1600, z));
        // The mountain band across the middle distance, ridged like eroded rock; low hills on
        // the right, where the plain opens behind it.
        const double band = smoothstep(1250, 1700, z) * (1 - smoothstep(3000, 4400, z));
        if (band > 0) {
            const double ridges = terrainNoise.ridged(x / 900 + 3.1, z / 700, 6);
            h += band * (110 + 250 * ridges) * (1 - 0.5 * smoothstep(0.02, 0.16, dir));
        }
        // The massif: the highest crest, left of the centre, far enough to wear snow.
        const double massif = bump(x, z, -1150, 6400, 2300, 1500);
        if (massif > 0) {
            h += massif * (540 + 170 * terrainNoise.ridged(x / 900, z / 900 + 7, 6));
        }
        // A far range closing the view on the left.
        const double far = smoothstep(7000, 9000, z) * (1 - smoothstep(-0.02, 0.10, dir));
        if (far > 0) {
            h += far * (300 + 240 * terrainNoise.ridged(x / 1800 + 9, z / 1800, 5));
        }
        // Raise the near ridge.
        const double ridge = ridgeWeight(x, z);
        if (ridge > 0) {
            h += ridge * (236 + 90 * terrainNoise.ridged(x / 260 + 5, z / 260, 5));
        }
        return h;
    }
};

struct Sample {
    Rgb colour;
    double depth;
};

// The colour of the ground at (x, z): its material from height, slope and place, lit by the sun
// and hazed by distance.
Rgb groundColour(const Terrain& t, double x, double z, double h) {
    const double e = std::max(2.0, z / 400);
    const double dx = (t.height(x + e, z) - t.height(x - e, z)) / (2 * e);
    const double dz = (t.height(x, z + e) - t.height(x, z - e)) / (2 * e);
    const double nlen = std::sqrt(dx * dx + 1 + dz * dz);
    const double nx = -dx / nlen, ny = 1 / nlen, nz = -dz / nlen;
    // Sun low in the left, a little behind the viewer: faces turned left and towards us are lit.
    const double lx = -0.72, ly = 0.5, lz = -0.48;
    const double light = 0.32 + 0.85 * std::max(0.0, nx * lx + ny * ly + nz * lz);

    const double n1 = colourNoise.fbm(x / 700, z / 500, 4);
    const double n2 = detailNoise.fbm(x / 60, z / 60, 3);
    Rgb c;
    const double steep = 1 - ny;
    if (ridgeWeight(x, z) > 0.25) {
        // The near ridge: dark rock under a speckle of dark conifers.
        const double firs = detailNoise.at(x / 9, z / 9);
        c = mix(Rgb{52, 58, 44}, Rgb{78, 70, 60}, smoothstep(0.3, 0.7, steep) + 0.3 * n2);
        c = c * (firs > 0.2 ? 0.7 : 1.0);
    } else if (h > 470 + 90 * n1 + 40 * n2 && steep < 0.6) {
        c = Rgb{246, 248, 252}; // snow on the massif's crest
    } else if (h > 180 || steep > 0.5) {
        // Rock of the mountain band: browns and greys in broad streaks.
        c = mix(Rgb{150, 116, 86}, Rgb{132, 128, 124}, smoothstep(-0.2, 0.3, n1 + 0.4 * n2));
        c = mix(c, Rgb{112, 84, 60}, smoothstep(0.2, 0.6, steep) * 0.5);
    } else {
        // The valley: meadow green and autumn red-brown in patches.
        const double autumn = colourNoise.fbm(x / 420 + 11, z / 300, 4);
        c = autumn > 0.05
                ? mix(Rgb{132, 136, 66}, Rgb{146, 84, 52}, smoothstep(0.05, 0.3, autumn))
                : mix(Rgb{66, 108, 46}, Rgb{104, 136, 60}, smoothstep(-0.4, 0.05, autumn));
        c = c * (0.92 + 0.16 * n2);
    }
    // The far plain: pale green fields, lit evenly, seen over the low hills.
    const double plain = plainWeight(x, z) * (h < 120 ? 1 : 0);
    c = mix(c * light, mix(Rgb{180, 202, 134}, Rgb{202, 216, 156}, 0.5 + n2), plain);
    const double haze = (1 - std::exp(-z / 14000)) * 0.85;
    return mix(c, kHaze, haze);
}

// Ray-casts the terrain at kSuper times the size; returns colour and depth for every pixel that
// the ground covers (depth 0: sky).
void castTerrain(std::vector<Sample>& out) {
    const Terrain t;
    const int w = kW * kSuper, h = kH * kSuper;
    const double focal = kFocal * kSuper, horizon = kHorizon * kSuper;
    for (int px = 0; px < w; ++px) {
        const double dir = (px + 0.5 - w / 2.0) / focal;
        double lowest = h; // rows from here down are filled
        for (double z = kNear; z < kFar && lowest > 0; z += 0.8 + z * 0.0035) {
            const double x = dir * z;
            const double ground = t.height(x, z);
            const double row = horizon + (kCamHeight - ground) * focal / z;
            if (row >= lowest) {
                continue;
            }
            const Rgb c = groundColour(t, x, z, ground);
            for (int py = std::max(0, static_cast<int>(std::ceil(row))); py < lowest; ++py) {
                out[static_cast<std::size_t>(py * w + px)] = {c, z};
            }
            lowest = std::max(0.0, std::ceil(row));
        }
    }
}

// The sky: the flat sky colour under layered clouds, white on top and grey-blue beneath,
// heavier towards the top of the picture, as under an autumn overcast breaking up.
Rgb skyAt(double x, double y) {
    const Rgb white{248, 249, 250}, light{222, 230, 236}, greyBlue{150, 168, 188},
        dark{118, 136, 158};
    Rgb c = Rgb::of(kSky);
    struct Layer {
        double centre, halfHeight, cover, sx, sy;
        Rgb top, underside;
    };
    // From the top: a grey-blue overcast breaking up, two banks of white cloud with grey bellies,
    // and thin white streaks low over the mountains.
    const Layer layers[] = {
        {4, 30, 0.0, 160, 20, greyBlue, dark},
        {48, 30, -0.02, 110, 22, white, greyBlue},
        {92, 22, 0.02, 80, 14, white, light},
        {126, 12, 0.10, 70, 5, light, greyBlue},
    };
    for (int i = 0; i < 4; ++i) {
        const Layer& l = layers[i];
        const double fall = 1 - std::min(1.0, std::fabs(y - l.centre) / l.halfHeight);
        if (fall <= 0) {
            continue;
        }
        const double u = x / l.sx + i * 7.1, v = y / l.sy + i * 3.3;
        const double n = cloudNoise.fbm(u, v, 6, 0.55);
        const double density =
            smoothstep(l.cover, l.cover + 0.22, n * std::sqrt(fall) - 0.12 * (1 - fall));
        if (density <= 0) {
            continue;
        }
        // Lit from above: where the cloud thins upwards it is bright, its belly is grey.
        const double above = cloudNoise.fbm(u, v - 0.3, 6, 0.55);
        const double belly = std::clamp((n - above) * 3.0 + 0.45, 0.0, 1.0);
        c = mix(c, mix(l.top, l.underside, belly), density);
    }
    return c;
}

// Small autumn trees on the valley floor, in groves; red, orange, yellow and green crowns lit
// from the left. Each is drawn only where its foot can be seen.
void plantTrees(QImage& image, const std::vector<Sample>& ground) {
    const Terrain t;
    const int w = kW * kSuper, h = kH * kSuper;
    const double focal = kFocal * kSuper, horizon = kHorizon * kSuper;
    const Rgb crowns[] = {{200, 46, 30}, {230, 126, 30}, {236, 206, 56}, {66, 118, 44},
                          {178, 62, 28}, {54, 96, 40},   {214, 160, 40}};
    struct Tree {
        double x, z;
        Rgb crown;
    };
    std::vector<Tree> trees;
    Rng rng(777);
    // Scattered evenly over the ground of the valley, then kept in groves (where the grove field
    // is high) and, rarely, alone.
    for (int i = 0; i < 10000; ++i) {
        const double tz = rng.range(kNear, 1600), tx = tz * rng.range(-0.66, 0.66);
        const double grove = treeNoise.fbm(tx / 300, tz / 240, 5);
        const Rgb crown = crowns[rng.below(7)] * rng.range(0.86, 1.08);
        if (grove < 0.02 + 0.25 * rng.uniform() && rng.uniform() > 0.03) {
            continue;
        }
        if (t.height(tx, tz) > 230 || ridgeWeight(tx, tz) > 0.25) {
            continue;
        }
        trees.push_back({tx, tz, crown});
    }
    // Far trees first, so that near ones cover them.
    std::sort(trees.begin(), trees.end(), [](const Tree& a, const Tree& b) { return a.z > b.z; });
    for (const Tree& tree : trees) {
        const double foot = t.height(tree.x, tree.z);
        const double cx = w / 2.0 + tree.x * focal / tree.z;
        const double cy = horizon + (kCamHeight - foot) * focal / tree.z;
        const int fx = static_cast<int>(cx), fy = static_cast<int>(cy);
        if (fx < 0 || fx >= w || fy < 0 || fy >= h) {
            continue;
        }
        if (std::fabs(ground[static_cast<std::size_t>(fy * w + fx)].depth - tree.z) > 40) {
            continue; // a hill hides the foot
        }
        const double r = 6.0 * focal / tree.z; // crown radius in pixels
        for (int y = static_cast<int>(cy - 3.4 * r); y <= static_cast<int>(cy + r); ++y) {
            for (int x = static_cast<int>(cx - 1.6 * r); x <= static_cast<int>(cx + 2.2 * r); ++x) {
                if (x < 0 || x >= w || y < 0 || y >= h) {
                    continue;
                }
                const double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - (cy - 1.9 * r)) / (1.3 * r);
                const double d = dx * dx + dy * dy;
                Rgb here = Rgb::of(image.pixel(x, y));
                if (d <= 1.0) {
                    const double lit =
                        1.15 - 0.55 * std::clamp(0.5 + 0.6 * dx + 0.3 * dy, 0.0, 1.0);
                    const double leaf = 0.88 + 0.24 * detailNoise.at(x * 0.7, y * 0.7);
                    here = mix(tree.crown * (lit * leaf), kHaze,
                               (1 - std::exp(-tree.z / 14000)) * 0.85);
                } else if (std::fabs(x + 0.5 - cx) < std::max(0.6, 0.18 * r) &&
                           y + 0.5 > cy - 0.9 * r && y + 0.5 < cy) {
                    here = Rgb{70, 50, 36};
                } else {
                    // The shadow the crown throws on the slope, away from the sun.
                    const double sx = (x + 0.5 - cx - 0.9 * r) / (1.3 * r),
                                 sy = (y + 0.5 - cy) / (0.4 * r + 1);
                    if (sx * sx + sy * sy <= 1.0) {
                        here = here * 0.7;
                    }
                }
                image.setPixel(x, y, here.rgb());
            }
        }
    }
}

// The boulder: a big grey-brown rock in the lower-left corner. Its surface is a height field, a
// dome made lumpy and faceted by noise, lit from the upper left through its own normals; it has
// cracks, grey and brown patches, some lichen, and throws its shadow on the grass to the right.
void setBoulder(QImage& image) {
    const Noise rock(606);
    const Rgb grey{150, 144, 136}, brown{150, 126, 100}, lichen{160, 162, 104},
        crackColour{44, 38, 34};
    const double s = kSuper, cx = 66 * s, cy = 486 * s, rx = 152 * s, ry = 132 * s;
    // Height of the rock's surface at (x, y), below 0 outside its outline.
    auto surface = [&](double x, double y) {
        const double angle = std::atan2(y - cy, x - cx);
        const double wobble =
            1 + 0.08 * rock.fbm(std::cos(angle) * 2.2 + 5, std::sin(angle) * 2.2, 4);
        const double dx = (x - cx) / (rx * wobble), dy = (y - cy) / (ry * wobble);
        const double d2 = dx * dx + dy * dy;
        if (d2 >= 1) {
            return -1.0;
        }
        const double lumps = rock.fbm(x / (60 * s), y / (45 * s), 4);
        const double facets = rock.ridged(x / (34 * s) + 7, y / (26 * s), 3);
        return std::sqrt(1 - d2) + 0.22 * lumps + 0.06 * facets;
    };
    for (int y = static_cast<int>(330 * s); y < kH * kSuper; ++y) {
        for (int x = 0; x < static_cast<int>(260 * s); ++x) {
            const double h = surface(x, y);
            if (h < 0) {
                // Its shadow on the ground, to the right.
                const double sx = (x - cx - 34 * s) / (rx * 1.04),
                             sy = (y - cy - 8 * s) / (ry * 0.92);
                if (sx * sx + sy * sy < 1.0) {
                    image.setPixel(x, y, (Rgb::of(image.pixel(x, y)) * 0.55).rgb());
                }
                continue;
            }
            // The normal from the height field; the rim, where it falls away, shades itself.
            const double e = 1.5 * s, scale = 1.0 / (90 * s);
            const double hx =
                (std::max(0.0, surface(x + e, y)) - std::max(0.0, surface(x - e, y))) /
                (2 * e * scale);
            const double hy =
                (std::max(0.0, surface(x, y + e)) - std::max(0.0, surface(x, y - e))) /
                (2 * e * scale);
            const double len = std::sqrt(hx * hx + hy * hy + 1);
            const double lambert =
                std::clamp((0.6 * hx / len + 0.55 * hy / len + 0.58 / len), 0.0, 1.0);
            Rgb c = mix(grey, brown,
                        smoothstep(-0.2, 0.3, colourNoise.fbm(x / (40 * s), y / (30 * s), 4)));
            if (colourNoise.fbm(x / (11 * s) + 20, y / (9 * s), 3) > 0.3) {
                c = mix(c, lichen, 0.45);
            }
            c = c * ((0.25 + 0.95 * lambert) *
                     (0.9 + 0.2 * detailNoise.at(x / (1.3 * s), y / (1.3 * s))));
            // Cracks: thin dark lines where a ridged field peaks.
            if (rock.ridged(x / (70 * s) + 3, y / (50 * s) + 3, 2) > 0.965) {
                c = crackColour;
            }
            image.setPixel(x, y, c.rgb());
        }
    }
}

} // namespace

QImage paintBackground() {
    const int w = kW * kSuper, h = kH * kSuper;
    std::vector<Sample> ground(static_cast<std::size_t>(w * h), Sample{Rgb{}, 0});
    castTerrain(ground);
    QImage big(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Sample& g = ground[static_cast<std::size_t>(y * w + x)];
            big.setPixel(x, y,
                         g.depth > 0 ? g.colour.rgb()
                                     : skyAt((x + 0.5) / kSuper, (y + 0.5) / kSuper).rgb());
        }
    }
    plantTrees(big, ground);
    setBoulder(big);
    // Averaged down 2 x 2. Where all four samples are the flat sky colour, the pixel keeps it
    // exactly.
    QImage image(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            Rgb sum;
            for (int j = 0; j < kSuper; ++j) {
                for (int i = 0; i < kSuper; ++i) {
                    sum = sum + Rgb::of(big.pixel(x * kSuper + i, y * kSuper + j));
                }
            }
            image.setPixel(x, y, (sum * (1.0 / (kSuper * kSuper))).rgb());
        }
    }
    return quantise(image, {.keep = {kSky}, .exclusive = {}, .dither = true});
}
