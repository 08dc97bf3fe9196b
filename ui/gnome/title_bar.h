#pragma once

#include <QWidget>

class QAbstractButton;

namespace tavelune::gnome {

// The title bar that the game draws itself where the compositor draws none: a strip across the
// top of the window, inside it, with the window's title and, on the right, minimise (where the
// window has it) and close. Dragged, it moves the window through the compositor. It has no
// maximise button and does nothing on a double click: the game's windows have a fixed size.
class TitleBar final : public QWidget {
public:
    static constexpr int kHeight = 38;

    // A child of window, kept across its top.
    explicit TitleBar(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QAbstractButton* minimise_ = nullptr;
    QAbstractButton* close_;
};

// GNOME leaves the title bar to each program, and Qt's own offers a maximise button (and, with
// Qt 6.8, maximises on a double click) whatever the window's flags and size; GNOME Shell 43 then
// moves a window of fixed size to the corner of the screen and flags it maximised, 48 grows it.
// Qt's own bar cannot be told to leave the button out. Where the compositor draws no title bars,
// the window gets the game's own title bar in place of Qt's; elsewhere, and off Wayland, the
// desktop's own title bar stays. To be called before the window is shown.
void drawOwnTitleBar(QWidget* window);

// Qt's Wayland client stops painting a window once the compositor is 100 ms late with the
// go-ahead for its next picture (its frame callback), and starts again only when one comes. Under
// GNOME 48, once a box of the game window had been shown and closed, none came to the game window
// (with Qt's own title bar they did): it kept its last picture, the squares lighting unseen, until
// another box opened. Keeps Qt painting without that limit, unless the player set one
// (QT_WAYLAND_FRAME_CALLBACK_TIMEOUT). Before the application starts.
void paintWithoutFrameCallbackLimit();

} // namespace tavelune::gnome
