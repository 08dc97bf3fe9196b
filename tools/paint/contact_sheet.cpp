#include "pictures.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

QImage contactSheet(const std::vector<NamedPicture>& pictures) {
    // Enlarged three times with plain pixel copies, so that every pixel of the artwork can be
    // judged; laid out in rows no wider than the background's enlargement, each picture in a cell
    // at least as wide as its label.
    constexpr int kScale = 3, kGap = 12, kLabel = 18, kWidth = 640 * kScale + 2 * kGap;
    QFont font;
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    struct Cell {
        QString label;
        int x, y;
    };
    std::vector<Cell> cells;
    int x = kGap, y = kGap, rowHeight = 0;
    for (const NamedPicture& p : pictures) {
        const QString label =
            QString("%1  %2x%3").arg(p.file).arg(p.image.width()).arg(p.image.height());
        const int w = std::max(p.image.width() * kScale, metrics.horizontalAdvance(label));
        const int h = p.image.height() * kScale + kLabel;
        if (x + w > kWidth - kGap && x > kGap) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        cells.push_back({label, x, y});
        x += w + kGap;
        rowHeight = std::max(rowHeight, h);
    }
    QImage sheet(kWidth, y + rowHeight + kGap, QImage::Format_RGB32);
    // Mid grey shows both the black splash frames and the icons' transparency.
    sheet.fill(QColor(96, 96, 104));
    QPainter p(&sheet);
    p.setFont(font);
    p.setPen(Qt::white);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const QImage& image = pictures[i].image;
        const QRect target(cells[i].x, cells[i].y + kLabel, image.width() * kScale,
                           image.height() * kScale);
        p.drawText(cells[i].x, cells[i].y + 13, cells[i].label);
        p.drawImage(target, image.convertToFormat(QImage::Format_ARGB32));
    }
    return sheet;
}
