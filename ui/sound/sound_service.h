#pragma once

#include "wav.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct pa_context;
struct pa_io_event;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;

namespace tavelune::sound {

class Mixer;

// Plays the game's sounds through the desktop's sound server (PulseAudio, or PipeWire through
// its PulseAudio service): one connection and one playback stream, opened once and kept, fed by
// our own mixer, so that a sound starts as soon as the server can play it and several may overlap.
//
// Everything that talks to the server runs on a thread of its own; the caller's thread only
// queues requests and wakes it, so it never waits on the server. With no server, or one that
// goes away, fails or does not answer, the service falls silent and says so once on standard
// error; a sound asked for, or the stream held open, then has it try again, at most once every
// kRetryInterval and never on a timer of its own, and once it finds a server it says so once and
// plays on. Once nothing plays, the stream is corked, so that an idle game costs the process
// nothing and the desktop may suspend the sound device; while it is held open, it drains instead,
// and the next sound starts sooner.
class SoundService {
public:
    struct Identity {
        std::string applicationName; // shown by the desktop's volume controls
        std::string iconName;        // the desktop id, whose icon they show
    };

    SoundService();
    ~SoundService();
    SoundService(const SoundService&) = delete;
    SoundService& operator=(const SoundService&) = delete;

    // Starts connecting in the background with these sounds (played by index). Once only.
    void open(Identity identity, std::vector<Samples> sounds);

    // Queues a sound to start at once, or, in turn, after the last sound played in turn has
    // ended and a short gap. True while the service has a server or is reaching one for the
    // first time. False when it is silent (not opened, or the server lost and not yet found
    // again): the caller may then fall back to something else. A sound asked for while the
    // server is lost still has the service look for it again, and plays if it is found at once,
    // so that the first sound after a server's return is heard.
    bool play(std::size_t sound);
    bool playInTurn(std::size_t sound);

    // Held open, the stream is opened at once and stays open between sounds, so that each one
    // starts as soon as the server has it: for the moments when sounds come often. Released, it
    // is corked once quiet. Released at first.
    void holdOpen(bool held);

    // The gap between two sounds played in turn.
    static constexpr std::int64_t kTurnGapFrames = kRate * 30 / 1000;
    // How long after losing its server, or failing to find one, the service waits before it
    // tries again: sounds asked for meanwhile go unheard. Under the splash's second between
    // double beeps, so that each of them may find a server come back.
    static constexpr std::chrono::milliseconds kRetryInterval{900};

private:
    // Connecting reaches the server for the first time; Lost has none, and Retrying reaches for
    // one again; Silent has no thread to reach one with, for good.
    enum class State { Closed, Connecting, Ready, Lost, Retrying, Silent };
    // Where the stream stands: corked; fed, playing what it was given; or drained, open and
    // empty, waiting for the next sound while held open.
    enum class Flow { Corked, Feeding, Drained };
    struct Request {
        std::uint32_t sound;
        bool inTurn;
        std::chrono::steady_clock::time_point asked;
    };

    bool request(std::size_t sound, bool inTurn);
    void wake(); // from the caller's thread: the service's thread takes what is new

    // On the service's thread: the libpulse callbacks, then what they do.
    friend struct Callbacks;
    void connect();
    void openStream();
    void takeRequests();
    void dropRequests();
    bool write();
    void drain();
    void drained();
    void cancelDrain();
    void rest();
    void lose(const char* why); // gives the server up until it is tried again
    void disconnect();
    void fallSilentForGood(); // from open(): there is no thread to reach a server with

    Identity identity_;
    std::vector<Samples> sounds_; // read-only once opened
    std::atomic<State> state_{State::Closed};

    // Requests from the caller's thread to the service's: a ring with one writer and one reader.
    static constexpr std::uint32_t kRingSize = 64;
    std::array<Request, kRingSize> ring_{};
    std::atomic<std::uint32_t> ringWritten_{0};
    std::atomic<std::uint32_t> ringRead_{0};
    int wakeFd_ = -1; // an eventfd: the caller's thread writes it after queueing
    std::atomic<bool> holdOpen_{false};

    // Owned by the service's thread once it runs.
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_io_event* wakeEvent_ = nullptr;
    pa_time_event* connectTimeout_ = nullptr;
    std::unique_ptr<Mixer> mixer_;
    std::chrono::steady_clock::time_point lostAt_;
    bool saidLost_ = false; // the loss was told on standard error, and no return since
    Flow flow_ = Flow::Corked;
    pa_operation* drainOperation_ = nullptr;
    bool writtenSinceDrain_ = false; // written to while a drain was pending
    // When everything written should have played, on libpulse's clock; a drain still pending
    // well after that is taken as done.
    std::uint64_t playedBy_ = 0;
    pa_time_event* drainTimeout_ = nullptr;
    std::vector<std::int16_t> buffer_;
};

} // namespace tavelune::sound
