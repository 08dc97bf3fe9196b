// tavelune-bench-keys: from a key's arrival to the end of the repaint of the square it changes,
// in the game window beside the floor window, both shown at once in the same process.
//
// Keys are posted to the window as the windowing system's keys are, and come through the event
// loop. A probe (an application event filter, installed last so that it sees every event first)
// stamps the key when it first reaches the window, then stamps the end of the window's next
// repaint: the UpdateRequest in which Qt paints every changed widget and flushes the window to
// the display. A key counts only if that repaint painted the square the key changed.
//
// The game plays real turns: its timer is started at 1 ms and stopped at the tick that lights a
// square; then the square's digit (the square shows the drawn digit, the score goes up) and the
// drawn digit (the square goes back to rest, the score goes up) are typed, each timed. The floor
// changes one square's picture and its first counter for each digit typed, the same visible
// change. After a warm-up the two take turns, two keys at a time.
//
//   tavelune-bench-keys [--keys N]   N keys for each window (default 1000)

#include "bench_table.h"
#include "count_option.h"
#include "floor_window.h"
#include "locked_memory.h"
#include "posted_keys.h"
#include "probe_clock.h"
#include "ui/game_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <functional>

namespace {

using namespace tavelune::bench;

// Key-to-repaint times of one window.
struct Timings {
    std::vector<double> ms;
    std::vector<double> paintedPixels;
};

class Probe : public QObject {
public:
    // Arms the probe for a key posted to window that must repaint square; done runs after the
    // repaint has ended.
    void expect(QWidget* window, QWidget* square, Timings* into, std::function<void()> done) {
        window_ = window;
        square_ = square;
        into_ = into;
        done_ = std::move(done);
        arrived_ = -1;
        painted_ = 0;
        squarePainted_ = false;
    }

    int keysWithoutRepaint() const { return keysWithoutRepaint_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!window_)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (arrived_ < 0 && watched == window_->windowHandle())
                arrived_ = nowMs();
            return false;
        case QEvent::Paint:
            if (arrived_ >= 0 && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->window() == window_) {
                const QRegion region = static_cast<QPaintEvent*>(event)->region();
                for (const QRect& rect : region)
                    painted_ += double(rect.width()) * rect.height();
                squarePainted_ = squarePainted_ || watched == square_;
            }
            return false;
        case QEvent::UpdateRequest:
            if (arrived_ < 0 || watched != window_)
                return false;
            // Let the window paint and flush now, to stamp the moment that it has finished.
            static_cast<QObject*>(window_)->event(event);
            finish(nowMs());
            return true;
        default:
            return false;
        }
    }

private:
    void finish(double ended) {
        if (squarePainted_) {
            into_->ms.push_back(ended - arrived_);
            into_->paintedPixels.push_back(painted_);
        } else {
            ++keysWithoutRepaint_;
        }
        window_ = nullptr;
        // The next key comes a little later, once the loop has gone idle.
        QTimer::singleShot(3, this, std::move(done_));
    }

    QWidget* window_ = nullptr;
    QWidget* square_ = nullptr;
    Timings* into_ = nullptr;
    std::function<void()> done_;
    double arrived_ = -1;
    double painted_ = 0;
    bool squarePainted_ = false;
    int keysWithoutRepaint_ = 0;
};

// Plays turns of the game, timing both keys of each.
class GameDriver {
public:
    GameDriver(tavelune::GameWindow& game, Probe& probe) : game_(game), probe_(probe) {
        timer1_ = game.findChild<QTimer*>(QStringLiteral("Timer1"));
        // Runs after the game's own tick handler, which has lit a square.
        QObject::connect(timer1_, &QTimer::timeout, [this] {
            if (!running_)
                return;
            game_.setTickInterval(0);
            QTimer::singleShot(3, [this] { typeKey(game_.gameState().touche, 1); });
        });
    }

    // Times `keys` keys, then runs done.
    void run(int keys, Timings* into, std::function<void()> done) {
        left_ = keys;
        into_ = into;
        done_ = std::move(done);
        running_ = true;
        nextTurn();
    }

private:
    void nextTurn() {
        if (left_ <= 0) {
            running_ = false;
            done_();
            return;
        }
        game_.setTickInterval(1);
    }

    // keyOfTurn: 1 for the square's own digit, 2 for the drawn digit.
    void typeKey(int digit, int keyOfTurn) {
        const QString square = QStringLiteral("bt(%1)").arg(game_.gameState().touche);
        probe_.expect(&game_, game_.findChild<QWidget*>(square), into_, [this, keyOfTurn] {
            --left_;
            if (keyOfTurn == 1 && left_ > 0)
                typeKey(game_.gameState().numero, 2);
            else
                nextTurn();
        });
        postCharacter(game_.windowHandle(), digit);
    }

    tavelune::GameWindow& game_;
    Probe& probe_;
    QTimer* timer1_ = nullptr;
    bool running_ = false;
    int left_ = 0;
    Timings* into_ = nullptr;
    std::function<void()> done_;
};

class FloorDriver {
public:
    FloorDriver(tavelune::floor::FloorWindow& floor, Probe& probe) : floor_(floor), probe_(probe) {}

    void run(int keys, Timings* into, std::function<void()> done) {
        if (keys <= 0) {
            done();
            return;
        }
        digit_ = digit_ % 9 + 1;
        probe_.expect(&floor_, floor_.square(digit_), into,
                      [this, keys, into, done = std::move(done)]() mutable {
                          run(keys - 1, into, std::move(done));
                      });
        postCharacter(floor_.windowHandle(), digit_);
    }

private:
    tavelune::floor::FloorWindow& floor_;
    Probe& probe_;
    int digit_ = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    tavelune::bench::lockMemory();
    QApplication app(argc, argv);
    const int keys = countOption(argc, argv, "--keys", 1000);
    if (keys < 10) {
        std::fprintf(stderr, "usage: tavelune-bench-keys [--keys N]   (N >= 10)\n");
        return 2;
    }

    tavelune::GameWindow game(QCoreApplication::applicationDirPath());
    game.show();
    tavelune::floor::FloorWindow floor;
    floor.move(0, 0);
    floor.show();

    Probe probe;
    app.installEventFilter(&probe);
    GameDriver gameDriver(game, probe);
    FloorDriver floorDriver(floor, probe);

    // A warm-up of each, then one turn (two keys) of each in turn, the order swapping every time,
    // so that whatever else the machine does falls on both alike.
    struct Block {
        bool game;
        int keys;
        Timings* into;
    };
    Timings gameTimes;
    Timings floorTimes;
    Timings warmUp;
    std::vector<Block> blocks{{true, keys / 20, &warmUp}, {false, keys / 20, &warmUp}};
    for (int done = 0, turn = 0; done < keys; done += 2, ++turn) {
        const int count = std::min(2, keys - done);
        const bool gameFirst = turn % 2 == 0;
        blocks.push_back({gameFirst, count, gameFirst ? &gameTimes : &floorTimes});
        blocks.push_back({!gameFirst, count, gameFirst ? &floorTimes : &gameTimes});
    }
    std::function<void(std::size_t)> runBlock = [&](std::size_t i) {
        if (i == blocks.size()) {
            QCoreApplication::quit();
            return;
        }
        auto next = [&runBlock, i] { runBlock(i + 1); };
        if (blocks[i].game)
            gameDriver.run(blocks[i].keys, blocks[i].into, next);
        else
            floorDriver.run(blocks[i].keys, blocks[i].into, next);
    };
    QTimer::singleShot(200, [&] { runBlock(0); });
    app.exec();

    if (probe.keysWithoutRepaint() > 0 || gameTimes.ms.size() < std::size_t(keys) ||
        floorTimes.ms.size() < std::size_t(keys)) {
        std::fprintf(stderr,
                     "tavelune-bench-keys: %d keys did not repaint their square (timed: game %zu, "
                     "floor %zu)\n",
                     probe.keysWithoutRepaint(), gameTimes.ms.size(), floorTimes.ms.size());
        return 1;
    }
    auto figures = [](const std::vector<double>& ms) {
        return format("%.3f", percentile(ms, 50)) + " / " + format("%.3f", percentile(ms, 99)) +
               " / " + format("%.3f", maximum(ms));
    };
    const double ratio = percentile(gameTimes.ms, 99) / percentile(floorTimes.ms, 99);
    printRow(
        {"Key to repainted square, ms: p50 / p99 / max (" + std::to_string(keys) + " keys each)",
         figures(gameTimes.ms), figures(floorTimes.ms), format("%.2f", ratio) + " (p99)",
         "p99 <= 1.1x", ratio <= 1.1});
    printRow({"Pixels painted per key, median", format("%.0f", median(gameTimes.paintedPixels)),
              format("%.0f", median(floorTimes.paintedPixels)), "", ""});
    return 0;
}
