#include "numeral.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Read once from the bundled file, never through the font database: a font of the same family
// installed on the machine must not take its place.
QRawFont& font() {
    static QRawFont raw;
    return raw;
}

constexpr double kHeight = 35;

// Roboto Bold draws its figures with the proportions that the squares want: at 35 pixels of
// height the 1, which has no foot, comes out 15 pixels wide and the others 23 to 25.6. The 1 is
// widened to 16 and the 4 narrowed to 25, which no eye notices.
double widthFor(int digit, double natural) {
    if (digit == 1) {
        return 16;
    }
    return std::round(std::clamp(natural, 22.0, 25.0));
}

} // namespace

void loadNumeralFont() {
    QFile file(":/fonts/Roboto-Bold.ttf");
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read the numeral font");
    }
    // Large, so that the outline is exact before it is scaled down.
    font().loadFromData(file.readAll(), 200, QFont::PreferNoHinting);
    if (!font().isValid()) {
        throw std::runtime_error("cannot load the numeral font");
    }
}

void drawNumeral(QImage& picture, int digit, QColor colour) {
    const QList<quint32> glyphs = font().glyphIndexesForString(QString::number(digit));
    const QPainterPath glyph = font().pathForGlyph(glyphs.value(0));
    const QRectF box = glyph.boundingRect();
    const double width = widthFor(digit, box.width() * kHeight / box.height());
    // Whole pixels on every side: the figure's edges fall on pixel edges, so its size in pixels
    // is exactly the size asked for.
    const double left = std::round((picture.width() - width) / 2);
    const double top = std::round((picture.height() - kHeight) / 2);
    QTransform fit;
    fit.translate(left, top);
    fit.scale(width / box.width(), kHeight / box.height());
    fit.translate(-box.left(), -box.top());
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(fit.map(glyph));
}
