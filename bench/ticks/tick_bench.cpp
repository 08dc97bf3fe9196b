// tavelune-bench-ticks: how close each tick of the game's Timer1 comes to its interval, beside a
// plain QTimer of the default (coarse) type running at the same intervals in the same event loop.
//
// The game window is the program's own, shown on the running platform (Xvfb under `make bench`),
// and each tick runs the game's tick handler. Every timer event is stamped by an event filter on
// the timer, before any handler runs; a period is the time from one stamp to the next (or from
// the start of the timer to its first stamp), its error |period - interval in force|.
//
// Two plain QTimers run beside Timer1 in the same event loop: one of the default (coarse) type,
// the everyday timer; and a precise one started and restarted at the very moments Timer1 is, with
// no handler of its own. The precise one tells the machine's delays from the program's: a tick of
// Timer1 that comes late while the precise timer due at the same moment comes just as late was
// held up by the machine (the process was not woken), not by anything the game does.
//
// Scenarios: Timer1 at 100, 1500 and 3000 ms; and a speed-up sequence in which every turn is
// answered with its two keys shortly after its tick, so that the two points shorten the interval
// and restart the count: every period of it is the first after a change, and runs from it. At the
// fixed intervals the error counter is cleared after each tick so that the unanswered turns never
// end the game. After a change, the period runs from the change, the moment the count restarts.
//
//   tavelune-bench-ticks [--scale F]   F multiplies the number of periods (default 1)

#include "bench_table.h"
#include "locked_memory.h"
#include "probe_clock.h"
#include "ui/game_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <functional>

namespace {

using namespace tavelune::bench;

// Stamps every event of one timer before the timer handles it.
class TickStamps : public QObject {
public:
    explicit TickStamps(QTimer& timer) { timer.installEventFilter(this); }

    // Starts a new series: the first period runs from now.
    void restart(int intervalMs) {
        errors_.clear();
        restarted(intervalMs);
    }
    // The timer has just been restarted with a new interval: the next period runs from now.
    void restarted(int intervalMs) {
        last_ = nowMs();
        interval_ = intervalMs;
    }

    const std::vector<double>& errors() const { return errors_; }
    std::size_t count() const { return errors_.size(); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Timer) {
            const double now = nowMs();
            errors_.push_back(std::abs(now - last_ - interval_));
            last_ = now;
        }
        return false;
    }

private:
    std::vector<double> errors_;
    double last_ = 0;
    int interval_ = 0;
};

// Two points of a turn: the speed-up applied twice.
int afterTwoPoints(int ms) {
    for (int point = 0; point < 2; ++point)
        ms = ms > 1500 ? ms - 10 : ms - 2;
    return ms;
}

void typeCharacter(QWindow& window, char c) {
    const auto key = Qt::Key(Qt::Key_0 + (c - '0'));
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QLatin1Char(c)));
    QCoreApplication::sendEvent(&window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QLatin1Char(c)));
    QCoreApplication::sendEvent(&window, &release);
}

constexpr int kKeyDelayMs = 20;

struct Bench {
    tavelune::GameWindow& game;
    QTimer& timer1;
    QTimer reference; // a plain QTimer: the default timer type
    QTimer samePhase; // a plain precise QTimer, (re)started whenever Timer1 is
    TickStamps gameStamps{timer1};
    TickStamps referenceStamps{reference};
    TickStamps samePhaseStamps{samePhase};

    Bench(tavelune::GameWindow& window, QTimer& gameTimer) : game(window), timer1(gameTimer) {
        samePhase.setTimerType(Qt::PreciseTimer);
    }

    // Runs both timers from the same moment until each has counted `periods` periods.
    // onGameTick and onReferenceTick run after each tick's own handlers.
    void run(int startMs, std::size_t periods, const std::function<void()>& onGameTick,
             const std::function<void()>& onReferenceTick) {
        QEventLoop loop;
        auto finishIfDone = [&] {
            if (gameStamps.count() >= periods && referenceStamps.count() >= periods &&
                samePhaseStamps.count() >= periods)
                loop.quit();
        };
        const auto gameConnection = QObject::connect(&timer1, &QTimer::timeout, [&] {
            if (gameStamps.count() >= periods)
                game.setTickInterval(0);
            else
                onGameTick();
            finishIfDone();
        });
        const auto referenceConnection = QObject::connect(&reference, &QTimer::timeout, [&] {
            if (referenceStamps.count() >= periods)
                reference.stop();
            else
                onReferenceTick();
            finishIfDone();
        });
        const auto samePhaseConnection = QObject::connect(&samePhase, &QTimer::timeout, [&] {
            if (samePhaseStamps.count() >= periods)
                samePhase.stop();
            finishIfDone();
        });
        gameStamps.restart(startMs);
        game.setTickInterval(startMs);
        samePhaseStamps.restart(startMs);
        samePhase.start(startMs);
        referenceStamps.restart(startMs);
        reference.start(startMs);
        loop.exec();
        game.setTickInterval(0);
        reference.stop();
        samePhase.stop();
        QObject::disconnect(gameConnection);
        QObject::disconnect(referenceConnection);
        QObject::disconnect(samePhaseConnection);
    }

    void fixed(int ms, std::size_t periods) {
        run(
            ms, periods, [this] { game.setErreurText("0"); }, [] {});
        report("Tick error at " + std::to_string(ms) + " ms", periods);
    }

    // Points come between ticks, as a player's keys do: 20 ms after each tick both keys of the
    // turn are typed, and the next period runs from the second key, which restarted the count.
    void speedUp(int startMs, std::size_t periods) {
        run(
            startMs, periods,
            [this, periods] {
                QTimer::singleShot(kKeyDelayMs, &game, [this, periods] {
                    QWindow& window = *game.windowHandle();
                    typeCharacter(window, char('0' + game.gameState().touche));
                    typeCharacter(window, char('0' + game.gameState().numero));
                    gameStamps.restarted(game.tickInterval());
                    if (samePhaseStamps.count() < periods) {
                        samePhase.start(game.tickInterval());
                        samePhaseStamps.restarted(game.tickInterval());
                    }
                });
            },
            [this] {
                QTimer::singleShot(kKeyDelayMs, &reference, [this] {
                    const int next = afterTwoPoints(reference.interval());
                    reference.start(next);
                    referenceStamps.restarted(next);
                });
            });
        report("Tick error, speed-up from " + std::to_string(startMs) +
                   " ms, each period the first after a change",
               periods);
    }

    void report(const std::string& what, std::size_t periods) {
        const std::vector<double>& game = gameStamps.errors();
        auto figures = [](const std::vector<double>& errors) {
            return format("%.2f", median(errors)) + " / " + format("%.2f", percentile(errors, 99)) +
                   " / " + format("%.2f", maximum(errors));
        };
        printRow({what + ", ms: median / p99 / max (" + std::to_string(periods) + " periods)",
                  figures(game),
                  figures(referenceStamps.errors()) + " (plain QTimer); " +
                      figures(samePhaseStamps.errors()) + " (precise QTimer, same moments)",
                  "", "p99 <= 2, median <= 0.5",
                  percentile(game, 99) <= 2.0 && median(game) <= 0.5});
    }
};

} // namespace

int main(int argc, char* argv[]) {
    tavelune::bench::lockMemory();
    QApplication app(argc, argv);
    double scale = 1;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--scale" && i + 1 < argc)
            scale = std::atof(argv[++i]);
        else
            scale = 0;
    }
    if (scale <= 0) {
        std::fprintf(stderr, "usage: tavelune-bench-ticks [--scale F]\n");
        return 2;
    }
    auto periods = [scale](int count) { return std::size_t(std::max(2.0, count * scale)); };

    tavelune::GameWindow game(QCoreApplication::applicationDirPath());
    game.show();
    auto* timer1 = game.findChild<QTimer*>(QStringLiteral("Timer1"));
    if (!timer1) {
        std::fprintf(stderr, "tavelune-bench-ticks: the game window has no Timer1\n");
        return 1;
    }
    Bench bench(game, *timer1);
    // Enough periods at 100 ms that the p99 is not the second-largest error: a single late tick
    // makes two errors, the late period and the short one after it, as the timer keeps its phase.
    bench.fixed(100, periods(500));
    bench.fixed(1500, periods(16));
    bench.fixed(3000, periods(10));
    // Two points take 4 ms off each tick: start high enough to stay above 100 ms.
    const std::size_t speedUpPeriods = periods(100);
    bench.speedUp(int(100 + 4 * speedUpPeriods), speedUpPeriods);
    return 0;
}
