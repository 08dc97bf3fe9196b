#include "floor_pictures.h"

namespace tavelune::floor {

namespace {

QImage painted(int width, int height, int seed) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 3 + seed * 41) & 0xff, (y * 5 + seed * 17) & 0xff,
                           ((x ^ y) + seed * 73) & 0xff);
    }
    return image;
}

} // namespace

QImage backgroundPicture() {
    return painted(640, 480, 0);
}

QImage squarePicture(int variant) {
    return painted(78, 78, 1 + variant);
}

QImage splashFrame(int index) {
    return painted(188, 188, 100 + index);
}

} // namespace tavelune::floor
