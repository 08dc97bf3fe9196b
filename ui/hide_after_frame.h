#pragma once

class QWidget;

namespace tavelune {

// Waits, before a window is hidden on Wayland, until the frame it last showed has been answered,
// holding its painting meanwhile. Qt 6.4's Wayland client (Debian 12's) frees the frame callback of
// a window it hides without the lock its event thread holds while it answers one: a window hidden
// in that instant crashes the program, or leaves it unable to end. With no frame in flight the
// hide has nothing to free. Returns at once off Wayland, for a hidden window, and where no frame
// is in flight; gives up after a second, as a compositor answers no frame of a window it does not
// show (minimised, on another workspace).
void awaitFrameInFlight(QWidget& window);

// A window whose every hiding first waits for its frame in flight.
template <class Window> class HiddenAfterFrame : public Window {
public:
    using Window::Window;

    void setVisible(bool visible) override {
        if (!visible) {
            awaitFrameInFlight(*this);
        }
        Window::setVisible(visible);
    }
};

} // namespace tavelune
