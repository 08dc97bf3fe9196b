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

// Hides the window from within the delivery of its second update request in a row, before the
// event loop can commit a frame again, and keeps both requests from the window, which must not
// paint; ends the wait there, or where something else hides the window first. One request is not
// enough: a frame painted before the window was shown in full waits in the client, which commits
// it when the compositor's first configuration is applied, without a paint, and that may fall
// between an answered frame and the delivery of its request. It is committed by then, and the
// second request waits for its answer.
class HideOnUpdateRequest final : public QObject {
public:
    HideOnUpdateRequest(QWindow& window, QEventLoop& wait, const std::function<void()>& hide)
        : window_(window), wait_(wait), hide_(hide) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest) {
            if (++requests_ == 1) {
                window_.requestUpdate();
            } else {
                hide_();
                wait_.quit();
            }
            return true;
        }
        if (event->type() == QEvent::Hide) {
            wait_.quit();
        }
        return false;
    }

private:
    QWindow& window_;
    QEventLoop& wait_;
    const std::function<void()>& hide_;
    int requests_ = 0;
};

} // namespace

void hideAfterFrame(QWidget& window, const std::function<void()>& hide) {
    QWindow* handle = window.windowHandle();
    if (handle == nullptr || !window.isVisible() ||
        !QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        hide();
        return;
    }
    const bool updatesEnabled = window.updatesEnabled();
    window.setUpdatesEnabled(false);
    QEventLoop wait;
    HideOnUpdateRequest hider(*handle, wait, hide);
    QTimer::singleShot(kFrameWaitLimitMs, &wait, &QEventLoop::quit);
    handle->installEventFilter(&hider);
    handle->requestUpdate();
    // The player's keys and clicks wait for the loop they were meant for.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    handle->removeEventFilter(&hider);
    if (window.isVisible()) {
        hide();
    }
    window.setUpdatesEnabled(updatesEnabled);
}

} // namespace tavelune
