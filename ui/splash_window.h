#pragma once

#include "hide_after_frame.h"

#include <QWidget>
#include <array>
#include <functional>

class QTimer;

namespace tavelune {

class PictureBox;

// The splash window "introduction": a borderless black square in the middle of the screen that
// plays a five-frame animation with a double beep once a cycle (timer1, animation1) and after
// eight seconds closes and hands over to the game window (Timer2). Closing it any other way ends
// the program.
//
// Object names: "introduction", "Picture1", "Picture2(0)".."Picture2(4)", "timer1", "Timer2".
class SplashWindow final : public HiddenAfterFrame<QWidget> {
public:
    // showGameWindow: the hand-over's second step. beep: one short beep.
    SplashWindow(std::function<void()> showGameWindow, std::function<void()> beep);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void animation1();
    void handOver();

    std::function<void()> showGameWindow_;
    std::function<void()> beep_;
    PictureBox* Picture1 = nullptr;        // the frame on show
    std::array<PictureBox*, 5> Picture2{}; // the five frames, out of sight
    QTimer* timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    int etape = 0; // the next frame to show, 0..4
    bool handingOver_ = false;
};

} // namespace tavelune
