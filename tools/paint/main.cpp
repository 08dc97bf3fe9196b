// tavelune-paint: draws every picture of the game and writes them, as indexed PNG files, into the
// folder given as first argument (assets/); the contact sheet for review goes to the second.
#include "numeral.h"
#include "pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tavelune-paint ASSETS_DIR CONTACT_SHEET.png\n");
        return 2;
    }
    // Fonts need a GUI application; no window is ever shown, so no display is needed either.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    loadNumeralFont();

    std::vector<NamedPicture> pictures;
    pictures.push_back({"background.png", paintBackground()});
    pictures.push_back({"square-rest.png", paintSquareAtRest()});
    pictures.push_back({"square-lit.png", paintSquareLit()});
    for (int d = 1; d <= 9; ++d) {
        pictures.push_back({QString("digit-%1.png").arg(d), paintDigit(d)});
    }
    for (int f = 0; f <= 4; ++f) {
        pictures.push_back({QString("splash-%1.png").arg(f), paintSplashFrame(f)});
    }
    for (int size : {32, 16}) {
        pictures.push_back({QString("icon-window-%1.png").arg(size), paintWindowIcon(size)});
        pictures.push_back({QString("icon-splash-%1.png").arg(size), paintSplashIcon(size)});
    }
    pictures.push_back({"pointer.png", paintPointer()});

    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const NamedPicture& p : pictures) {
        if (!p.image.save(out.filePath(p.file), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.filePath(p.file)));
            return 1;
        }
    }
    const QString sheet = QString::fromLocal8Bit(argv[2]);
    if (!contactSheet(pictures).save(sheet, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(sheet));
        return 1;
    }
    std::printf("%d pictures written to %s; contact sheet %s\n", int(pictures.size()),
                qPrintable(out.path()), qPrintable(sheet));
    return 0;
}
