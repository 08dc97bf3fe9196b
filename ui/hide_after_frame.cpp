#include "hide_after_frame.h"

#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tavelune {

namespace {

constexpr int kFrameWaitLimitMs = 1000;

// Ends the wait at the window's next update request, which Qt's Wayland client holds back until
// the frame in flight is answered, and keeps it from the window, which is about to be hidden and
// must not paint a frame of its own.
class FrameAnswered final : public QObject {
public:
    explicit FrameAnswered(QEventLoop& wait) : wait_(wait) {}

    bool answered = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::UpdateRequest) {
            return false;
        }
        answered = true;
        wait_.quit();
        return true;
    }

private:
    QEventLoop& wait_;
};

} // namespace

void awaitFrameInFlight(QWidget& window) {
    QWindow* handle = window.windowHandle();
    if (handle == nullptr || !window.isVisible() ||
        !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return;
    }
    const bool updatesEnabled = window.updatesEnabled();
    window.setUpdatesEnabled(false);
    QEventLoop wait;
    FrameAnswered frame(wait);
    QTimer::singleShot(kFrameWaitLimitMs, &wait, &QEventLoop::quit);
    handle->installEventFilter(&frame);
    handle->requestUpdate();
    // The player's keys and clicks wait for the loop they were meant for.
    if (!frame.answered) {
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    handle->removeEventFilter(&frame);
    window.setUpdatesEnabled(updatesEnabled);
}

} // namespace tavelune
