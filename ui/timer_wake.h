#pragma once

#include <QObject>

class QSocketNotifier;
class QTimer;

namespace tavelune {

// Wakes the event loop at the very moments a running timer is due.
//
// Qt lets the event loop sleep a whole number of milliseconds, rounded up, counted from the moment
// it goes to sleep, and every event in between (a key, a repaint) starts that count again: a
// precise timer fires up to a millisecond late, by a different amount each period, and the first
// period after a restart is the worst. A Linux timer file, armed at each start and each tick for
// one interval on, ends the sleep on time, and Qt then finds the timer due at once. It costs no
// wake-up of its own: it rings once for each tick to come, when the timer would have woken the loop
// anyway, and not at all while the timer is stopped or held back.
class TimerWake : public QObject {
public:
    explicit TimerWake(QTimer& timer); // a child of timer
    ~TimerWake() override;

    void started(); // the timer has just been started or restarted
    void stopped(); // the timer has just been stopped

private:
    void arm(int ms); // once, ms from now; 0 disarms

    QTimer& timer_;
    int fd_ = -1; // -1 where the system has no timer file: the timer keeps Qt's own precision
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tavelune
