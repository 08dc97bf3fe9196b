// The icons and the splash pointer: 16-colour pictures with a transparent ground, drawn with
// flat shapes and no anti-aliasing (the 16-colour table has no in-between shades), then given a
// one-pixel black outline all round, as icons of that kind are.
#include "pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <vector>

namespace {

// The standard 16-colour table, in its usual order, and one transparent entry after it.
constexpr std::array<QRgb, 16> kStandard = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
enum Colour {
    Black,
    Maroon,
    Green,
    Olive,
    Navy,
    Purple,
    Teal,
    Silver,
    Grey,
    Red,
    Lime,
    Yellow,
    Blue,
    Fuchsia,
    Aqua,
    White,
    Clear
};

QColor colour(Colour c) {
    return QColor(kStandard[c]);
}

// Converts a drawing on a transparent ARGB canvas, painted only in standard colours, to the
// indexed icon format.
QImage toIcon(const QImage& drawing) {
    QImage icon(drawing.size(), QImage::Format_Indexed8);
    QList<QRgb> table(kStandard.begin(), kStandard.end());
    table.push_back(qRgba(0, 0, 0, 0));
    icon.setColorTable(table);
    for (int y = 0; y < drawing.height(); ++y) {
        for (int x = 0; x < drawing.width(); ++x) {
            const QRgb c = drawing.pixel(x, y);
            int index = Clear;
            if (qAlpha(c) == 255) {
                index = static_cast<int>(
                    std::find(kStandard.begin(), kStandard.end(), c | 0xff000000u) -
                    kStandard.begin());
            }
            icon.setPixel(x, y, static_cast<uint>(index));
        }
    }
    return icon;
}

// Black on every transparent pixel that touches a drawn one across an edge, within the rows
// [top, bottom] (the icon's band).
void outline(QImage& drawing, int top, int bottom) {
    const QImage before = drawing.copy();
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < drawing.width(); ++x) {
            if (qAlpha(before.pixel(x, y)) != 0) {
                continue;
            }
            const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& s : d) {
                const int nx = x + s[0], ny = y + s[1];
                if (before.rect().contains(nx, ny) && qAlpha(before.pixel(nx, ny)) != 0) {
                    drawing.setPixel(x, y, kStandard[Black]);
                    break;
                }
            }
        }
    }
}

QImage blank(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Pixel art, one string a row: each letter a colour of the standard table ('.' transparent).
QImage fromRows(int size, int top, const std::vector<const char*>& rows) {
    QImage drawing = blank(size);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (int x = 0; x < size && rows[r][x] != '\0'; ++x) {
            const char k = rows[r][x];
            const Colour c = k == 'K'   ? Black
                             : k == 'R' ? Red
                             : k == 'B' ? Blue
                             : k == 'Y' ? Yellow
                             : k == 'W' ? White
                             : k == 'M' ? Maroon
                                        : Clear;
            if (c != Clear) {
                drawing.setPixel(x, top + static_cast<int>(r), kStandard[c]);
            }
        }
    }
    return drawing;
}

} // namespace

// The window icon: a small caped hero flying to the left, fist first, in a band across the
// middle (11 rows of 32, 6 of 16, outline included). At these sizes shapes are placed pixel by
// pixel: the figure is too small for any drawn curve to come out cleanly.
QImage paintWindowIcon(int size) {
    // B suit, R cape and boots, Y belt and hair, W face and fist, K eye, M the cape's fold.
    static const std::vector<const char*> big = {
        "........YYY............RRRRR....", ".......YWWWY.......RRRRRRRRRRR..",
        "......YWKWWW.....RRRRRRRRRRRRRR.", ".WW...WWWWWBBBBBBBBBYBBBBBBBRRR.",
        ".WWBBBBBWWBBBBBBBBBBYBBBBBBBBRR.", ".WW.....BBBBBBBBBBBBYBBBBBBBBBR.",
        "........MRRRRRRRRRRRRRRRRRBBBRR.", ".........MRRRRRRRRRRRRR....BBRR.",
        "............MRRRRRRRR...........",
    };
    static const std::vector<const char*> small = {
        "...YW....RRRR...",
        ".WBWWBBBYBBRRRR.",
        ".....BBBYBBBBRR.",
        "......RRRRRR....",
    };
    const int band = size == 32 ? 11 : 6;
    const int top = (size - band) / 2;
    QImage drawing = fromRows(size, top + 1, size == 32 ? big : small);
    outline(drawing, top, top + band - 1);
    return toIcon(drawing);
}

// The splash icon: the French flag, full width, in a one-pixel black frame, over the middle 20
// rows of 32 (10 of 16); transparent above and below.
QImage paintSplashIcon(int size) {
    QImage drawing = blank(size);
    const int band = size == 32 ? 20 : 10;
    const int top = (size - band) / 2;
    QPainter p(&drawing);
    p.setPen(Qt::NoPen);
    p.fillRect(0, top, size, band, colour(Black));
    const int inner = size - 2;
    const int blue = (inner + 1) / 3, red = (inner + 1) / 3, white = inner - blue - red;
    p.fillRect(1, top + 1, blue, band - 2, colour(Blue));
    p.fillRect(1 + blue, top + 1, white, band - 2, colour(White));
    p.fillRect(1 + blue + white, top + 1, red, band - 2, colour(Red));
    p.end();
    return toIcon(drawing);
}

// The splash pointer: the grinning head of a cartoon pig, filling the square.
QImage paintPointer() {
    QImage drawing = blank(32);
    QPainter p(&drawing);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    // Ears first, so the head overlaps them.
    p.setBrush(colour(Fuchsia));
    p.drawPolygon(QPolygonF({QPointF(3, 1), QPointF(12, 6), QPointF(5, 11)}));
    p.drawPolygon(QPolygonF({QPointF(29, 1), QPointF(20, 6), QPointF(27, 11)}));
    p.drawEllipse(QRectF(2, 4, 28, 26));
    // Snout with its nostrils.
    p.setBrush(colour(Purple));
    p.drawEllipse(QRectF(10, 14, 12, 8));
    p.setBrush(colour(Maroon));
    p.drawRect(QRectF(13, 17, 2, 2));
    p.drawRect(QRectF(17, 17, 2, 2));
    // Eyes.
    p.setBrush(colour(White));
    p.drawEllipse(QRectF(7, 8, 6, 6));
    p.drawEllipse(QRectF(19, 8, 6, 6));
    p.setBrush(colour(Black));
    p.drawRect(QRectF(10, 10, 2, 3));
    p.drawRect(QRectF(20, 10, 2, 3));
    // The grin: a wide black crescent from cheek to cheek, with a row of white teeth.
    p.setBrush(colour(Black));
    QPainterPath grin;
    grin.moveTo(6, 21);
    grin.quadTo(16, 33, 26, 21);
    grin.quadTo(16, 27, 6, 21);
    p.drawPath(grin);
    p.setBrush(colour(White));
    p.drawRect(QRectF(10, 25, 12, 1));
    p.end();
    outline(drawing, 0, 31);
    return toIcon(drawing);
}
