#include "timer_wake.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace tavelune {

TimerWake::TimerWake(QTimer& timer)
    : QObject(&timer), timer_(timer),
      fd_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
    if (fd_ < 0) {
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        std::uint64_t expirations = 0;
        if (read(fd_, &expirations, sizeof expirations) < 0) {
            return; // nothing to clear: it was read already
        }
        // A timer stopped without a word must not go on waking the loop.
        if (!timer_.isActive()) {
            stopped();
        }
    });
}

TimerWake::~TimerWake() {
    delete notifier_;
    if (fd_ >= 0) {
        close(fd_);
    }
}

void TimerWake::started() {
    arm(timer_.interval());
}

void TimerWake::stopped() {
    arm(0);
}

void TimerWake::arm(int ms) {
    if (fd_ < 0) {
        return;
    }
    itimerspec every{};
    every.it_value.tv_sec = ms / 1000;
    every.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    every.it_interval = every.it_value;
    timerfd_settime(fd_, 0, &every, nullptr);
}

} // namespace tavelune
