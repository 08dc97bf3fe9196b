// The timer wake that rings when Timer1 is due: it rings in step with a running timer, never
// after the timer has stopped, so a stopped game costs no wake-up.
#include "ui/timer_wake.h"
#include "ui_test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <memory>

using namespace tavelune;

class TestTimerWake : public QObject {
    Q_OBJECT

    QTimer* timer = nullptr;
    TimerWake* wake = nullptr;
    std::unique_ptr<QSignalSpy> rings;
    std::unique_ptr<QSignalSpy> ticks;

private slots:
    void initTestCase() { testing::failOnQtWarnings(); }

    void init() {
        timer = new QTimer;
        timer->setTimerType(Qt::PreciseTimer);
        wake = new TimerWake(*timer);
        auto* notifier = timer->findChild<QSocketNotifier*>();
        QVERIFY(notifier != nullptr);
        rings = std::make_unique<QSignalSpy>(notifier, &QSocketNotifier::activated);
        ticks = std::make_unique<QSignalSpy>(timer, &QTimer::timeout);
    }

    void cleanup() {
        rings.reset();
        ticks.reset();
        delete timer; // and its wake
    }

    // Rings once a period while the timer runs, and the timer goes on ticking.
    void ringsWithTheTimer() {
        timer->start(10);
        wake->started();
        QTRY_VERIFY(ticks->count() >= 5);
        QVERIFY(rings->count() >= 4);
        QVERIFY(rings->count() <= ticks->count() + 1);
    }

    // Each ring is armed by a tick for the next one: while the loop runs on but the timer is held
    // back from firing, as it is while its own tick is still being handled (a box opened from
    // it), the wake rings at most once, then waits for the timer, which ticks on after.
    void ringsOnlyForTheNextTick() {
        timer->start(10);
        wake->started();
        QTRY_VERIFY(ticks->count() >= 2);
        rings->clear();
        ticks->clear();
        QDeadlineTimer held(100);
        while (!held.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
            QThread::msleep(1);
        }
        QCOMPARE(ticks->count(), 0);
        QVERIFY(rings->count() <= 1);
        QTRY_VERIFY(ticks->count() >= 3);
        QVERIFY(rings->count() <= ticks->count() + 1);
    }

    // A restart with another interval rings at the new one.
    void followsARestart() {
        timer->start(1000);
        wake->started();
        timer->start(10);
        wake->started();
        QTRY_VERIFY(rings->count() >= 3);
    }

    void silentOnceStopped() {
        timer->start(10);
        wake->started();
        QTRY_VERIFY(rings->count() >= 2);
        timer->stop();
        wake->stopped();
        rings->clear();
        QTest::qWait(60);
        QCOMPARE(rings->count(), 0);
    }

    // A timer stopped without telling the wake costs one more ring, the one that finds it
    // stopped, and no other.
    void silentAfterAStopItWasNotToldOf() {
        timer->start(10);
        wake->started();
        QTRY_VERIFY(rings->count() >= 2);
        timer->stop();
        rings->clear();
        QTRY_COMPARE(rings->count(), 1);
        rings->clear();
        QTest::qWait(60);
        QCOMPARE(rings->count(), 0);
    }
};

QTEST_MAIN(TestTimerWake)
#include "test_timer_wake.moc"
