#pragma once

#include <functional>

class QWidget;

namespace tavelune {

// Hides a window on Wayland once no frame of it is in flight, holding its painting meanwhile.
// Qt 6.4's Wayland client (Debian 12's) frees the frame callback of a window it hides without the
// lock its event thread holds while it answers one: a window hidden in that instant aborts the
// program. The client holds a window's update request back while a frame is in flight and
// delivers it at once where none is, so the window is hidden from within the delivery of an
// update request, with nothing painted in between. Off Wayland, and for a hidden window, `hide`
// runs at once; it runs after a second at most, as a compositor answers no frame of a window it
// does not show (minimised, on another workspace). `hide` hides the window; it does not run where
// something else hides it first.
void hideAfterFrame(QWidget& window, const std::function<void()>& hide);

// A window whose every hiding waits for its frame in flight.
template <class Window> class HiddenAfterFrame : public Window {
public:
    using Window::Window;

    void setVisible(bool visible) override {
        if (visible) {
            Window::setVisible(true);
        } else {
            hideAfterFrame(*this, [this] { Window::setVisible(false); });
        }
    }
};

} // namespace tavelune
