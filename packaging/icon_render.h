#pragma once

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// The icon drawing rendered into a size x size picture on a transparent ground, anti-aliased, as
// the hicolor theme's pictures of it are made.
inline QImage renderIcon(QSvgRenderer& drawing, int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawing.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}
