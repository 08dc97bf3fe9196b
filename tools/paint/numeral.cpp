#include "numeral.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

QString& family() {
    static QString name;
    return name;
}

constexpr double kHeight = 35;

// Liberation Sans Bold draws its figures with the proportions of the classic grotesques: at
// 35 pixels of height the 1 comes out 16 pixels wide and the others 23 to 24. Only the 1 and the
// 4 need a nudge, which stays well under what the eye notices as a stretched glyph.
double widthFor(int digit, double natural) {
    if (digit == 1)
        return 16;
    return std::round(std::clamp(natural, 22.0, 25.0));
}

} // namespace

void loadNumeralFont() {
    const int id = QFontDatabase::addApplicationFont(":/fonts/LiberationSans-Bold.ttf");
    if (id < 0)
        throw std::runtime_error("cannot load the numeral font");
    family() = QFontDatabase::applicationFontFamilies(id).value(0);
}

void drawNumeral(QImage& picture, int digit, QColor colour) {
    QFont font(family());
    font.setBold(true);
    font.setPixelSize(200); // large, so the outline is exact before it is scaled down
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath glyph;
    glyph.addText(0, 0, font, QString::number(digit));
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
