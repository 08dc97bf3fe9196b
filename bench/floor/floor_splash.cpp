#include "floor_splash.h"

#include "floor_pictures.h"

#include <QLabel>
#include <QScreen>

namespace tavelune::floor {

FloorSplash::FloorSplash(int handOverMs, std::function<void()> handOver,
                         std::function<void()> doubleBeep)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      doubleBeep_(std::move(doubleBeep)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(187, 187);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    for (int i = 0; i < int(frames_.size()); ++i)
        frames_[i] = QPixmap::fromImage(splashFrame(i));
    picture_ = new QLabel(this);
    picture_->setGeometry(0, 0, 188, 188);
    picture_->setPixmap(frames_[0]);
    move(screen()->geometry().center() - rect().center());

    connect(&animation_, &QTimer::timeout, this, &FloorSplash::animate);
    animation_.start(200);
    handOverTimer_.setSingleShot(true);
    connect(&handOverTimer_, &QTimer::timeout, this, [this, handOver = std::move(handOver)] {
        handOver();
        close();
    });
    handOverTimer_.start(handOverMs);
}

void FloorSplash::animate() {
    if (next_ == 4)
        doubleBeep_();
    picture_->setPixmap(frames_[next_]);
    next_ = (next_ + 1) % int(frames_.size());
}

} // namespace tavelune::floor
