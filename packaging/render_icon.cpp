// Renders the scalable application icon at each size the hicolor theme lists, for desktops and
// tools that take a picture rather than the drawing, and lays every size out on a contact sheet
// for review. Any complaint of the SVG renderer, such as a reference it cannot resolve, fails the
// run; what it skips without a word (it knows only SVG Tiny), the icon test finds by comparing its
// pictures with librsvg's.
#include "icon_render.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void failOnMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    std::fprintf(stderr, "tavelune-render-icon: %s\n", qPrintable(message));
    std::exit(1);
}

// Every size from the smallest on, twice, on a light ground and on a dark one: first as it is
// shown, then enlarged with plain pixel copies to the largest size, so that every pixel of the
// small ones can be judged.
QImage contactSheet(const std::vector<QImage>& icons) {
    constexpr int kGap = 16;
    const int largest = icons.back().width();
    const int cell = largest + kGap;
    const int width = kGap + static_cast<int>(icons.size()) * cell;
    const int rowHeight = kGap + largest + kGap + largest + kGap;
    QImage sheet(width, 2 * rowHeight, QImage::Format_RGB32);
    QPainter p(&sheet);
    const QColor grounds[] = {QColor(0xf6, 0xf5, 0xf4), QColor(0x24, 0x24, 0x24)};
    for (int row = 0; row < 2; ++row) {
        const int top = row * rowHeight;
        p.fillRect(0, top, width, rowHeight, grounds[row]);
        for (std::size_t i = 0; i < icons.size(); ++i) {
            const QImage& icon = icons[i];
            const int x = kGap + static_cast<int>(i) * cell;
            p.drawImage(x, top + kGap, icon);
            const int factor = largest / icon.width();
            p.drawImage(QRect(x, top + kGap + largest + kGap, icon.width() * factor,
                              icon.height() * factor),
                        icon);
        }
    }
    return sheet;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: %s ICON.svg NAME OUTPUT_DIR CONTACT_SHEET.png SIZE...\n"
                     "writes OUTPUT_DIR/<SIZE>x<SIZE>/apps/NAME.png for each size\n",
                     argv[0]);
        return 2;
    }
    qInstallMessageHandler(failOnMessage);

    QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
    if (!drawing.isValid()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const QString name = QString::fromLocal8Bit(argv[2]);
    const QDir out(QString::fromLocal8Bit(argv[3]));
    std::vector<QImage> icons;
    for (int i = 5; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size < 1) {
            std::fprintf(stderr, "%s: bad size %s\n", argv[0], argv[i]);
            return 2;
        }
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString file =
            out.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        icons.push_back(renderIcon(drawing, size));
        if (!out.mkpath(folder) || !icons.back().save(file, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file));
            return 1;
        }
    }
    std::sort(icons.begin(), icons.end(),
              [](const QImage& a, const QImage& b) { return a.width() < b.width(); });
    const QString sheet = QString::fromLocal8Bit(argv[4]);
    if (!contactSheet(icons).save(sheet, "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(sheet));
        return 1;
    }
    return 0;
}
