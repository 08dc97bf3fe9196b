// tavelune-bench-sound: from a key to the onset of its sound at the sink, and from the splash's
// frame 4 to the onset of its double beep, on the sound server named by PULSE_SERVER (bench/run.sh
// starts a private one with a null sink "tavelune").
//
// A recorder of our own reads the sink's monitor in 1 ms fragments and stamps each fragment as it
// arrives; a sound's onset is the stamp of the fragment where the signal rises out of silence,
// less the frames after the rise in that fragment and less the time the sound itself takes to
// rise (its fade-in). The same recorder times the floor: the same sound file played by the
// server's own player (a sample uploaded once, played by pa_context_play_sample) and by paplay, a
// plain client started for each sound. Game and floors take turns, each sound starting from
// silence at the sink, the game's stream drained in between as it is between two points.
//
//   tavelune-bench-sound [--sounds N]   N sounds of each (default 100)

#include "bench_table.h"
#include "count_option.h"
#include "locked_memory.h"
#include "posted_keys.h"
#include "probe_clock.h"
#include "ui/game_window.h"
#include "ui/sound/wav.h"
#include "ui/splash_window.h"
#include "ui/toolkit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <pulse/pulseaudio.h>

namespace {

using namespace tavelune::bench;
using tavelune::sound::kRate;
using tavelune::sound::Samples;

constexpr int kThreshold = 200;
// The game's own sample format: 16-bit mono at its rate.
constexpr pa_sample_spec kFormat{PA_SAMPLE_S16LE, kRate, 1};
constexpr int kSilenceFrames = kRate / 100;

Samples embeddedSound(const QString& name) {
    QFile file(QStringLiteral(":/sounds/") + name);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    return tavelune::sound::decodeWav(std::as_bytes(std::span(bytes.data(), bytes.size())));
}

// How long the sound takes to rise above the recorder's threshold, in ms.
double riseMs(const Samples& sound) {
    for (std::size_t i = 0; i < sound.size(); ++i) {
        if (std::abs(int(sound[i])) >= kThreshold) {
            return 1000.0 * double(i) / kRate;
        }
    }
    return 0;
}

// The connection of the recorder and the floor's player, on a thread of its own.
class Server {
public:
    Server() {
        loop_ = pa_threaded_mainloop_new();
        pa_threaded_mainloop_start(loop_);
        pa_threaded_mainloop_lock(loop_);
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "tavelune-bench-sound");
        pa_context_set_state_callback(context_, &Server::signal, loop_);
        pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
        while (pa_context_get_state(context_) != PA_CONTEXT_READY &&
               PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
            pa_threaded_mainloop_wait(loop_);
        }
        ready_ = pa_context_get_state(context_) == PA_CONTEXT_READY;
        pa_threaded_mainloop_unlock(loop_);
    }
    ~Server() {
        pa_threaded_mainloop_stop(loop_);
        if (record_) {
            pa_stream_disconnect(record_);
            pa_stream_unref(record_);
        }
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        pa_threaded_mainloop_free(loop_);
    }
    bool ready() const { return ready_; }

    void record(const char* monitor) {
        pa_threaded_mainloop_lock(loop_);
        record_ = pa_stream_new(context_, "onsets", &kFormat, nullptr);
        pa_stream_set_read_callback(record_, &Server::onRead, this);
        const auto any = static_cast<std::uint32_t>(-1);
        const pa_buffer_attr buffer{any, any, any, any,
                                    static_cast<std::uint32_t>(pa_usec_to_bytes(1000, &kFormat))};
        pa_stream_connect_record(record_, monitor, &buffer, PA_STREAM_ADJUST_LATENCY);
        pa_threaded_mainloop_unlock(loop_);
    }

    // Uploads a sound to the server's sample cache under this name.
    void upload(const char* name, const Samples& sound) {
        pa_threaded_mainloop_lock(loop_);
        pa_stream* stream = pa_stream_new(context_, name, &kFormat, nullptr);
        pa_stream_set_state_callback(stream, &Server::signalStream, loop_);
        pa_stream_connect_upload(stream, sound.size() * 2);
        while (pa_stream_get_state(stream) == PA_STREAM_CREATING) {
            pa_threaded_mainloop_wait(loop_);
        }
        pa_stream_write(stream, sound.data(), sound.size() * 2, nullptr, 0, PA_SEEK_RELATIVE);
        pa_stream_finish_upload(stream);
        while (pa_stream_get_state(stream) == PA_STREAM_READY) {
            pa_threaded_mainloop_wait(loop_);
        }
        pa_stream_unref(stream);
        pa_threaded_mainloop_unlock(loop_);
    }

    void playSample(const char* name) {
        pa_threaded_mainloop_lock(loop_);
        pa_operation* operation =
            pa_context_play_sample(context_, name, nullptr, PA_VOLUME_NORM, nullptr, nullptr);
        if (operation) {
            pa_operation_unref(operation);
        }
        pa_threaded_mainloop_unlock(loop_);
    }

    // The onsets recorded since the last call, in ms of nowMs().
    std::vector<double> takeOnsets() {
        const std::lock_guard lock(mutex_);
        return std::exchange(onsets_, {});
    }

private:
    static void signal(pa_context*, void* loop) {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
    }
    static void signalStream(pa_stream*, void* loop) {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
    }
    static void onRead(pa_stream* stream, std::size_t, void* self) {
        const double arrived = nowMs();
        auto* server = static_cast<Server*>(self);
        const void* data = nullptr;
        std::size_t bytes = 0;
        while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0) {
            if (bytes == 0) {
                break;
            }
            const std::size_t frames = bytes / 2;
            const auto* samples = static_cast<const std::int16_t*>(data);
            for (std::size_t i = 0; i < frames; ++i) {
                const bool loud = data != nullptr && std::abs(int(samples[i])) >= kThreshold;
                if (loud && server->quiet_ >= kSilenceFrames) {
                    const std::lock_guard lock(server->mutex_);
                    server->onsets_.push_back(arrived - 1000.0 * double(frames - i) / kRate);
                }
                server->quiet_ = loud ? 0 : server->quiet_ + 1;
            }
            pa_stream_drop(stream);
        }
    }

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* record_ = nullptr;
    bool ready_ = false;
    long quiet_ = kSilenceFrames;
    std::mutex mutex_;
    std::vector<double> onsets_;
};

// Runs the event loop for ms milliseconds.
void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The first onset after `since` within a second, less the sound's rise; -1 if none came.
double onsetAfter(Server& server, double since, double rise) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1000) {
        runFor(1);
        for (const double onset : server.takeOnsets()) {
            if (onset >= since - 50) {
                return onset - rise;
            }
        }
    }
    return -1;
}

// Stamps every fifth tick of the splash's timer before its handler runs: the ticks that show
// frame 4 and beep twice.
class FrameStamps : public QObject, public std::vector<double> {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Timer && ++ticks_ % 5 == 0)
            push_back(nowMs());
        return false;
    }

private:
    int ticks_ = 0;
};

std::string figures(const std::vector<double>& ms) {
    return format("%.1f", percentile(ms, 50)) + " / " + format("%.1f", percentile(ms, 99)) + " / " +
           format("%.1f", maximum(ms));
}

} // namespace

int main(int argc, char* argv[]) {
    lockMemory();
    QApplication app(argc, argv);
    const int sounds = countOption(argc, argv, "--sounds", 100);
    if (sounds < 10) {
        std::fprintf(stderr, "usage: tavelune-bench-sound [--sounds N]   (N >= 10)\n");
        return 2;
    }
    Server server;
    if (!server.ready()) {
        std::fprintf(stderr, "tavelune-bench-sound: no sound server at PULSE_SERVER\n");
        return 1;
    }
    server.record("tavelune.monitor");

    const Samples first = embeddedSound(QStringLiteral("TAVELUNE2.wav"));
    const Samples beep = embeddedSound(QStringLiteral("beep.wav"));
    server.upload("first-point", first);
    const QString firstFile = QDir::temp().filePath(QStringLiteral("tavelune-bench-first.wav"));
    {
        QFile in(QStringLiteral(":/sounds/TAVELUNE2.wav"));
        QFile out(firstFile);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        out.write(in.readAll());
    }

    tavelune::toolkit::openSound();
    tavelune::GameWindow game(QCoreApplication::applicationDirPath());
    game.show();
    runFor(500);
    // A null sink that has been idle can take a second or more to ask a stream for its first
    // sound; beeps are played until one is heard promptly, as on a desktop whose sink is awake.
    const double beepRise = riseMs(beep);
    for (int tries = 0; tries < 20; ++tries) {
        server.takeOnsets();
        const double asked = nowMs();
        tavelune::toolkit::beep();
        const double onset = onsetAfter(server, asked, beepRise);
        runFor(400);
        if (onset >= 0 && onset - asked < 20) {
            break;
        }
    }

    // The game's first point: a new game (Jeu > Nouveau, so that the errors of the turns left
    // unfinished never reach the limit and end it), a square lit by a tick, then its digit typed.
    QTimer* timer1 = game.findChild<QTimer*>(QStringLiteral("Timer1"));
    QAction* newGame = game.findChild<QAction*>(QStringLiteral("Nouveau"));
    const auto lightSquare = [&] {
        newGame->trigger();
        bool lit = false;
        const auto connection = QObject::connect(timer1, &QTimer::timeout, [&] {
            // The timer runs on, as in a game, too slowly to tick again within the round.
            game.setTickInterval(60'000);
            lit = true;
        });
        game.setTickInterval(1);
        while (!lit)
            runFor(1);
        QObject::disconnect(connection);
    };

    std::vector<double> gameMs;
    std::vector<double> sampleMs;
    std::vector<double> paplayMs;
    // The sounds not heard within a second, by who played them.
    std::map<std::string, int> missed;
    const double rise = riseMs(first);
    const auto time = [&](const char* who, std::vector<double>& into,
                          const std::function<void()>& start) {
        server.takeOnsets();
        const double started = nowMs();
        start();
        const double onset = onsetAfter(server, started, rise);
        if (onset < 0)
            ++missed[who];
        else
            into.push_back(onset - started);
        runFor(400); // the sound ends, and the game's stream drains
    };
    for (int i = 0; i < sounds; ++i) {
        lightSquare();
        time("the game", gameMs,
             [&] { postCharacter(game.windowHandle(), game.gameState().touche); });
        time("the sample player", sampleMs, [&] { server.playSample("first-point"); });
        time("paplay", paplayMs,
             [&] { QProcess::startDetached(QStringLiteral("paplay"), {firstFile}); });
    }
    QFile::remove(firstFile);

    // The splash: each fifth tick of timer1 shows frame 4 and beeps twice.
    std::vector<double> beepMs;
    {
        tavelune::SplashWindow splash([] {}, tavelune::toolkit::beep);
        splash.show();
        QTimer* splashTimer = splash.findChild<QTimer*>(QStringLiteral("timer1"));
        FrameStamps frame4;
        splashTimer->installEventFilter(&frame4);
        server.takeOnsets();
        while (frame4.size() < 7) {
            const std::size_t seen = frame4.size();
            while (frame4.size() == seen)
                runFor(1);
            const double onset = onsetAfter(server, frame4.back(), beepRise);
            if (onset < 0)
                ++missed["the splash"];
            else
                beepMs.push_back(onset - frame4.back());
        }
    }
    if (!missed.empty()) {
        for (const auto& [who, count] : missed) {
            std::fprintf(stderr, "tavelune-bench-sound: %d sounds of %s were not heard\n", count,
                         who.c_str());
        }
        return 1;
    }

    const double floorP99 = percentile(sampleMs, 99);
    printRow({"Key to sound onset at the sink, ms: p50 / p99 / max (" + std::to_string(sounds) +
                  " sounds each)",
              figures(gameMs), figures(sampleMs) + " (server's sample player)",
              format("%+.1f ms", percentile(gameMs, 99) - floorP99) + " (p99)",
              "p99 <= floor + 5 ms", percentile(gameMs, 99) <= floorP99 + 5});
    printRow({"Sound onset of a plain client started per sound (paplay), ms: p50 / p99 / max", "-",
              figures(paplayMs), "", ""});
    printRow({"Frame 4 to the double beep's onset, ms: p50 / max (" +
                  std::to_string(beepMs.size()) + " cycles)",
              format("%.1f", percentile(beepMs, 50)) + " / " + format("%.1f", maximum(beepMs)), "-",
              "", "within 10 ms", maximum(beepMs) <= 10});
    return 0;
}
