#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

class QLabel;

namespace tavelune::floor {

// The floor's first window: a small borderless black square that cycles five pictures every
// 200 ms, runs doubleBeep as the fifth shows, and after handOverMs runs handOver and closes.
class FloorSplash : public QWidget {
public:
    FloorSplash(int handOverMs, std::function<void()> handOver, std::function<void()> doubleBeep);

private:
    void animate();

    std::function<void()> doubleBeep_;
    std::array<QPixmap, 5> frames_;
    QLabel* picture_ = nullptr;
    QTimer animation_;
    QTimer handOverTimer_;
    int next_ = 0;
};

} // namespace tavelune::floor
