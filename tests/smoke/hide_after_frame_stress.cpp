// Hides a window that paints without pause and shows it again, as many times as its argument
// says, every few milliseconds, so that hides fall at every moment of a frame; each hide first
// waits for the frame in flight. Ends with status 0, saying how many times it hid the window.
// Painted as the game paints, with no limit on the wait for the compositor's go-ahead.
#include "ui/hide_after_frame.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

class Painter : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromHsv(hue_, 200, 200));
        hue_ = (hue_ + 7) % 360;
        update();
    }

private:
    int hue_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    tavelune::toolkit::paintWithoutFrameCallbackLimit();
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 0;
    tavelune::HiddenAfterFrame<Painter> window;
    window.resize(400, 300);
    window.show();
    int hidden = 0;
    QTimer toggle;
    toggle.setInterval(3);
    QObject::connect(&toggle, &QTimer::timeout, [&] {
        if (!window.isVisible()) {
            window.show();
            return;
        }
        window.hide();
        if (++hidden == rounds) {
            QCoreApplication::exit(0);
        }
    });
    if (rounds > 0) {
        toggle.start();
    }
    const int status = rounds > 0 ? QApplication::exec() : 2;
    std::printf("hidden %d times\n", hidden);
    return status;
}
