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
        // Cleared, or it would keep the loop awake; nothing to clear if it was read already.
        std::uint64_t expirations = 0;
        [[maybe_unused]] const ssize_t cleared = read(fd_, &expirations, sizeof expirations);
    });
    // Each tick arms the ring for the next one, counted from the tick as Qt counts it: a tick
    // late by more than its period starts the count again from then, and so does the ring. A
    // timer stopped without a word ticks no more, and its last ring is the last.
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (timer_.isActive()) {
            started();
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
    itimerspec once{};
    once.it_value.tv_sec = ms / 1000;
    once.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    timerfd_settime(fd_, 0, &once, nullptr);
}

} // namespace tavelune
