#include "pictures.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

QImage contactSheet(const std::vector<NamedPicture>& pictures) {
    // Enlarged three times with plain pixel copies, so that every pixel of the artwork can be
    // judged; laid out in rows no wider than the background's enlargement.
    constexpr int kScale = 3, kGap = 12, kLabel = 18, kWidth = 640 * kScale + 2 * kGap;
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = kGap, y = kGap, rowHeight = 0;
    for (const NamedPicture& p : pictures) {
        // Small icons get a cell as wide as their label.
        const int w = std::max(p.image.width() * kScale, 150),
                  h = p.image.height() * kScale + kLabel;
        if (x + w > kWidth - kGap && x > kGap) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += w + kGap;
        rowHeight = std::max(rowHeight, h);
    }
    QImage sheet(kWidth, y + rowHeight + kGap, QImage::Format_RGB32);
    // Mid grey shows both the black splash frames and the icons' transparency.
    sheet.fill(QColor(96, 96, 104));
    QPainter p(&sheet);
    QFont font;
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(Qt::white);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const QImage& image = pictures[i].image;
        const QRect target(places[i].x, places[i].y + kLabel, image.width() * kScale,
                           image.height() * kScale);
        p.drawText(
            places[i].x, places[i].y + 13,
            QString("%1  %2x%3").arg(pictures[i].file).arg(image.width()).arg(image.height()));
        p.drawImage(target, image.convertToFormat(QImage::Format_ARGB32));
    }
    return sheet;
}
