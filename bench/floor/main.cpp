// tavelune-floor: what any Qt 6 Widgets game of Tavelune's shape pays, with no game behind it.
// The benchmarks run it beside the game as the "1.00" of every ratio.
//
//   tavelune-floor [--splash-ms N]   N: how long the first window shows (default 8000, as the game)

#include "floor_sound.h"
#include "floor_splash.h"
#include "floor_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);

    QCommandLineParser parser;
    const QCommandLineOption splashMs(QStringLiteral("splash-ms"),
                                      QStringLiteral("How long the first window shows."),
                                      QStringLiteral("ms"), QStringLiteral("8000"));
    parser.addOption(splashMs);
    parser.process(app);
    bool valid = false;
    const int handOverMs = parser.value(splashMs).toInt(&valid);
    if (!valid || handOverMs < 0)
        parser.showHelp(2);

    // The main window and its pictures are made only at the hand-over, after the first window has
    // been shown.
    std::unique_ptr<tavelune::floor::FloorWindow> window;
    std::unique_ptr<tavelune::floor::FloorSound> sound;
    auto* splash = new tavelune::floor::FloorSplash(
        handOverMs,
        [&window] {
            window = std::make_unique<tavelune::floor::FloorWindow>();
            window->show();
        },
        [&sound] { sound->doubleBeep(); });
    splash->show();
    // Like the game, it reaches the sound server once its first window is shown.
    sound = std::make_unique<tavelune::floor::FloorSound>();
    return app.exec();
}
