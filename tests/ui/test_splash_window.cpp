// The splash window: its shape, the frame sequence with its double beep, the hand-over to the
// game window, and the end of the program when it is closed early.
#include "ui/game_window.h"
#include "ui/program.h"
#include "ui/splash_window.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace tavelune;

namespace {

QImage frame(int e) {
    return QImage(QStringLiteral(":/pictures/splash-%1.png").arg(e))
        .convertToFormat(QImage::Format_RGB32);
}

QImage shown(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The frame (0..4) that the widget shows, or -1.
int frameShown(QWidget* widget) {
    const QImage image = shown(widget);
    for (int e = 0; e < 5; ++e) {
        if (image == frame(e)) {
            return e;
        }
    }
    return -1;
}

} // namespace

class TestSplashWindow : public QObject {
    Q_OBJECT

    int beeps = 0;
    int handOvers = 0;
    std::unique_ptr<SplashWindow> splash;

    QWidget* picture1() const { return splash->findChild<QWidget*>(QStringLiteral("Picture1")); }
    QTimer* timer(const char* name) const {
        return splash->findChild<QTimer*>(QLatin1String(name));
    }

private slots:
    void initTestCase() {
        testing::failOnQtWarnings();
        // All frames differ, so a frame is known by its picture.
        for (int e = 0; e < 5; ++e) {
            for (int f = e + 1; f < 5; ++f) {
                QVERIFY(frame(e) != frame(f));
            }
        }
    }

    void init() {
        beeps = 0;
        handOvers = 0;
        splash = std::make_unique<SplashWindow>([this] { ++handOvers; }, [this] { ++beeps; });
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash.get()));
    }

    void cleanup() { splash.reset(); }

    // Borderless, out of the task bar, black, 187 px square, centred; frame 0 from the start in
    // Picture1 at the top-left corner, one pixel larger than the window.
    void shape() {
        QCOMPARE(splash->objectName(), QStringLiteral("introduction"));
        QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(splash->windowType(), Qt::SplashScreen);
        QCOMPARE(splash->size(), QSize(187, 187));
        QCOMPARE(splash->minimumSize(), splash->maximumSize());
        QCOMPARE(splash->palette().color(QPalette::Window), QColor(Qt::black));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(splash->pos(), QPoint(screen.width() / 2 - 93, screen.height() / 2 - 93));
        QCOMPARE(picture1()->geometry(), QRect(0, 0, 188, 188));
        QCOMPARE(frameShown(picture1()), 0);
        QVERIFY(!splash->windowIcon().isNull());
        // Its font, the bundled sans serif at 8.25 points bold, comes once it is on screen.
        QTRY_COMPARE(splash->font().family(), QStringLiteral("Arimo"));
        QVERIFY(splash->font().bold());
        QCOMPARE(splash->font().pixelSize(), 11);
        // The custom pointer is the window's; Picture1, covering it, shows the default one.
        QCOMPARE(splash->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(picture1()->cursor().shape(), Qt::ArrowCursor);
    }

    void timersRunFromTheStart() {
        QVERIFY(timer("timer1")->isActive());
        QCOMPARE(timer("timer1")->interval(), 200);
        QVERIFY(timer("Timer2")->isActive());
        QCOMPARE(timer("Timer2")->interval(), 8000);
    }

    // Frames 0, 1, 2, 3, 4, 0, ... one a tick, with two beeps as frame 4 comes and none else.
    void frameSequence() {
        timer("timer1")->stop(); // the test gives the ticks
        const int expectedFrames[] = {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0};
        int tickNumber = 0;
        for (const int expected : expectedFrames) {
            ++tickNumber;
            const int beepsBefore = beeps;
            testing::fireTimeout(timer("timer1"));
            QCOMPARE(frameShown(picture1()), expected);
            QCOMPARE(beeps - beepsBefore, expected == 4 ? 2 : 0);
        }
        QCOMPARE(beeps, 4);
        QCOMPARE(tickNumber, 11);
    }

    // Timer2 closes the splash, stops its timers and hands over, the program going on.
    void handOver() {
        QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
        testing::fireTimeout(timer("Timer2"));
        QCOMPARE(handOvers, 1);
        QVERIFY(!splash->isVisible());
        QVERIFY(!timer("timer1")->isActive());
        QVERIFY(!timer("Timer2")->isActive());
        QCOMPARE(lastWindowClosed.count(), 0);
    }

    // Closed before its time, the splash ends the program, with no hand-over.
    void earlyCloseEnds() {
        QCOMPARE(testing::runUntilProgramEnds([this] { splash->close(); }), 0);
        QCOMPARE(handOvers, 0);
        QVERIFY(!timer("Timer2")->isActive());
    }

    // The program's start: the splash, then at its hand-over the game window, shown, loaded and
    // stopped, the splash gone, the event loop still running.
    void programHandsOverToTheGame() {
        splash.reset();
        Program program;
        program.start();
        QVERIFY(program.splash().isVisible());
        QVERIFY(program.gameWindow() == nullptr);
        auto* timer2 = program.splash().findChild<QTimer*>(QStringLiteral("Timer2"));
        bool loopStillRunning = false;
        const int status = testing::runUntilProgramEnds([&] {
            testing::fireTimeout(timer2);
            // Were the program to end here, this would come after the loop had stopped.
            QTimer::singleShot(50, qApp, [&] {
                loopStillRunning = true;
                QCoreApplication::exit(0);
            });
        });
        QCOMPARE(status, 0);
        QVERIFY(loopStillRunning);
        QVERIFY(!program.splash().isVisible());
        GameWindow* game = program.gameWindow();
        QVERIFY(game != nullptr);
        QVERIFY(game->isVisible());
        QCOMPARE(game->windowTitle(), QStringLiteral("Tavelune"));
        QCOMPARE(game->tickInterval(), 0);
        QCOMPARE(game->gameState().delai, 3000.0);
    }
};

QTEST_MAIN(TestSplashWindow)
#include "test_splash_window.moc"
