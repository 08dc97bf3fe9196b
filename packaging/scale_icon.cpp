// Enlarges a pixel-art icon by a whole factor: every pixel becomes a factor x factor block, so the
// larger icon sizes stay as crisp as the drawn ones and keep their colour table and transparency.
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s INPUT.png FACTOR OUTPUT.png\n", argv[0]);
        return 2;
    }
    QImage in(QString::fromLocal8Bit(argv[1]));
    bool factorOk = false;
    const int factor = QString::fromLocal8Bit(argv[2]).toInt(&factorOk);
    if (in.isNull() || !factorOk || factor < 1) {
        std::fprintf(stderr, "%s: cannot read %s or factor %s\n", argv[0], argv[1], argv[2]);
        return 2;
    }
    // Whole bytes per pixel let each row be copied pixel by pixel; Qt reads palette PNGs as 8-bit
    // indexed images, so only unusual 1-bit files take the detour through ARGB.
    if (in.depth() % 8 != 0)
        in.convertTo(QImage::Format_ARGB32);
    const int bytesPerPixel = in.depth() / 8;

    QImage out(in.width() * factor, in.height() * factor, in.format());
    out.setColorTable(in.colorTable());
    for (int y = 0; y < out.height(); ++y) {
        const uchar* from = in.constScanLine(y / factor);
        uchar* to = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x)
            std::memcpy(to + x * bytesPerPixel, from + x / factor * bytesPerPixel, bytesPerPixel);
    }
    if (!out.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
        return 1;
    }
    return 0;
}
