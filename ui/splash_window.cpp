#include "splash_window.h"

#include "picture_box.h"
#include "toolkit.h"

#include <QCloseEvent>
#include <QCursor>
#include <QIcon>
#include <QTimer>
#include <utility>

namespace tavelune {

namespace {

// Where the frames wait, outside the window (left, top, in twips).
struct Corner {
    int left;
    int top;
};
constexpr std::array<Corner, 5> kFrameCorners{
    {{3675, 2940}, {3780, 3045}, {3885, 3150}, {4095, 3360}, {4410, 3675}}};

QPixmap frame(int e) {
    return toolkit::embeddedPicture(QStringLiteral(":/pictures/splash-%1.png").arg(e));
}

QTimer* startedTimer(const char* name, int ms, QObject* parent) {
    auto* timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(name));
    timer->setTimerType(Qt::PreciseTimer);
    timer->start(ms);
    return timer;
}

} // namespace

SplashWindow::SplashWindow(std::function<void()> showGameWindow, std::function<void()> beep)
    : HiddenAfterFrame(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      showGameWindow_(std::move(showGameWindow)), beep_(std::move(beep)) {
    setObjectName(QStringLiteral("introduction"));
    setAccessibleName(QStringLiteral("Introduction"));
    setWindowIcon(toolkit::embeddedIcon(QStringLiteral(":/pictures/icon-splash-32.png"),
                                        QStringLiteral(":/pictures/icon-splash-16.png")));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    // The splash draws no text, and the first use of a bundled font loads the system's whole font
    // configuration: its font waits until the window is on screen.
    QTimer::singleShot(0, this, [this] { setFont(toolkit::sansSerifFont(8.25, true)); });
    const QPixmap pointer = toolkit::embeddedPicture(QStringLiteral(":/pictures/pointer.png"));
    setCursor(QCursor(pointer, pointer.width() / 2, pointer.height() / 2));
    setFixedSize(toolkit::twipsToPixels(2805), toolkit::twipsToPixels(2805));

    for (int e = 0; e < 5; ++e) {
        auto* holder = new PictureBox(
            QStringLiteral("Picture2(%1)").arg(e),
            toolkit::twipsRect(kFrameCorners[e].left, kFrameCorners[e].top, 2880, 2880), Qt::black,
            this);
        holder->setPicture(frame(e));
        holder->hide();
        Picture2[e] = holder;
    }
    // One pixel larger than the window each way, it covers it all: its default pointer is the
    // one seen over the splash.
    Picture1 = new PictureBox(QStringLiteral("Picture1"), toolkit::twipsRect(0, 0, 2820, 2820),
                              palette().color(QPalette::Base), this);
    Picture1->setCursor(Qt::ArrowCursor);
    Picture1->setPicture(frame(0));

    // Load: centre the window; where the desktop places it, as a dialog with no parent, which
    // desktops centre.
    toolkit::centreOnScreen(this, size());
    toolkit::placeAsDialog(this);

    timer1 = startedTimer("timer1", 200, this);
    // A double beep every second: the sound stays open while the animation runs.
    toolkit::holdSoundOpen(true);
    connect(timer1, &QTimer::timeout, this, &SplashWindow::animation1);
    Timer2 = startedTimer("Timer2", 8000, this);
    connect(Timer2, &QTimer::timeout, this, &SplashWindow::handOver);
}

void SplashWindow::animation1() {
    if (etape == 4) { // the double beep goes with the explosion
        beep_();
        beep_();
    }
    Picture1->setPicture(Picture2[etape]->picture());
    etape = (etape + 1) % 5;
}

void SplashWindow::handOver() {
    handingOver_ = true;
    close();
    showGameWindow_();
}

void SplashWindow::closeEvent(QCloseEvent* event) {
    timer1->stop();
    Timer2->stop();
    toolkit::holdSoundOpen(false);
    event->accept();
    if (!handingOver_) {
        // Closed before its time: the program is left with no window.
        toolkit::endProgram();
    }
}

} // namespace tavelune
