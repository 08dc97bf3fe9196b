#pragma once

#include <QImage>
#include <QRgb>
#include <vector>

// Reduces a true-colour picture to an 8-bit indexed one with a table of at most 256 colours
// chosen for that picture. The named colours of a picture must come out exactly, so they are
// set aside before the rest of the table is chosen.
struct QuantiseOptions {
    // Colours kept exactly: every pixel already of one of these colours keeps it, and the
    // table holds them whatever the rest of the picture needs.
    std::vector<QRgb> keep;
    // Those of `keep` that belong to one thing only (a numeral): no other pixel may be
    // rounded to them, or the thing would seem to grow.
    std::vector<QRgb> exclusive;
    // Floyd-Steinberg error diffusion for the other pixels: smooth skies and shaded rock need
    // it against banding; flat cartoon drawings do not.
    bool dither = true;
};

QImage quantise(const QImage& picture, const QuantiseOptions& options);
