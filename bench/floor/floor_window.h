#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <array>

class QLabel;
class QPushButton;

namespace tavelune::floor {

// The main window of the floor program: the shape of the game window (a menu bar with three
// menus, a 640 x 480 picture, nine 78 x 78 squares, two push buttons) with no game behind it.
// A digit key k changes square k's picture and adds one to the first counter, the visible change
// that a point makes in the game.
class FloorWindow : public QMainWindow {
public:
    FloorWindow();

    QLabel* square(int k) const { return squares_[k - 1]; } // k: 1..9

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::array<QPixmap, 11> squarePictures_; // at rest, lit, then the nine digits
    std::array<QLabel*, 9> squares_{};
    std::array<int, 9> shown_{}; // index into squarePictures_ for each square
    QPushButton* score_ = nullptr;
    QPushButton* errors_ = nullptr;
};

} // namespace tavelune::floor
