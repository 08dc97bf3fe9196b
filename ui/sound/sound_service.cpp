#include "sound_service.h"

#include "mixer.h"

#include <algorithm>
#include <cstdio>
#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

namespace tavelune::sound {

namespace {

constexpr pa_sample_spec kFormat{PA_SAMPLE_S16LE, kRate, 1};
// How much the server asks for at a time, in frames. A server asks a playing stream for more every
// time this much has played, however far ahead the stream is, and every request wakes the
// service's thread; but every sound is written to its end at once, so none is needed: longer than
// any sound, the server asks only once the stream has run dry.
constexpr std::uint32_t kRequestFrames = kRate / 2;
// How far ahead the sink prepares what it plays, in frames: the cycle the stream asks the server
// for, with its buffer (twice the request, and twice this). Every cycle wakes the server and the
// sound device, so it is a desktop's usual one, about 21 ms (PipeWire's default cycle at 48 kHz),
// and shorter cycles are left to what needs them. It does not delay a sound: PulseAudio mixes a
// sound written to a drained stream in at once, rewinding what the sink had prepared; PipeWire
// plays it at its next cycle, as it plays its own sample player's.
constexpr std::uint32_t kSinkLatencyFrames = 1024;
// A server that has not answered by then is taken as absent.
constexpr pa_usec_t kConnectTimeoutUsec = 3'000'000;
// A drain not answered this long after what was written should have played is taken as done.
constexpr pa_usec_t kDrainSlackUsec = 1'000'000;
constexpr std::chrono::milliseconds kStale{200};

void dropOperation(pa_operation* operation) {
    if (operation != nullptr) {
        pa_operation_unref(operation);
    }
}

} // namespace

struct Callbacks {
    static void setUp(pa_mainloop_api* api, void* self);
    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onDrained(pa_stream* stream, int success, void* self);
    static void onDrainTimeout(pa_mainloop_api* api, pa_time_event* event, const timeval*,
                               void* self);
    static void onWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self);
    static void onConnectTimeout(pa_mainloop_api* api, pa_time_event* event, const timeval*,
                                 void* self);
};

SoundService::SoundService() = default;

SoundService::~SoundService() {
    if (loop_ != nullptr) {
        pa_threaded_mainloop_stop(loop_);
        disconnect();
        if (wakeEvent_ != nullptr) {
            pa_threaded_mainloop_get_api(loop_)->io_free(wakeEvent_);
        }
        pa_threaded_mainloop_free(loop_);
    }
    if (wakeFd_ >= 0) {
        close(wakeFd_);
    }
}

void SoundService::open(Identity identity, std::vector<Samples> sounds) {
    if (state_.load() != State::Closed) {
        return;
    }
    identity_ = std::move(identity);
    sounds_ = std::move(sounds);
    mixer_ = std::make_unique<Mixer>();
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    loop_ = pa_threaded_mainloop_new();
    if (wakeFd_ < 0 || loop_ == nullptr) {
        fallSilentForGood();
        return;
    }
    state_ = State::Connecting;
    // Everything from here on runs on the service's thread, the connection included: reading the
    // client configuration and reaching the server must not hold up the caller.
    pa_mainloop_api_once(pa_threaded_mainloop_get_api(loop_), &Callbacks::setUp, this);
    if (pa_threaded_mainloop_start(loop_) < 0) {
        fallSilentForGood();
    }
}

bool SoundService::play(std::size_t sound) {
    return request(sound, false);
}

bool SoundService::playInTurn(std::size_t sound) {
    return request(sound, true);
}

void SoundService::holdOpen(bool held) {
    if (holdOpen_.exchange(held) != held && state_.load() != State::Closed) {
        wake();
    }
}

void SoundService::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto ignored = ::write(wakeFd_, &one, sizeof one);
}

bool SoundService::request(std::size_t sound, bool inTurn) {
    const State state = state_.load();
    if (state == State::Closed || state == State::Silent || sound >= sounds_.size()) {
        return false;
    }
    // Lost, the request still goes to the service's thread, which may try the server again.
    const std::uint32_t written = ringWritten_.load(std::memory_order_relaxed);
    if (written - ringRead_.load(std::memory_order_acquire) < kRingSize) {
        ring_[written % kRingSize] = {static_cast<std::uint32_t>(sound), inTurn,
                                      std::chrono::steady_clock::now()};
        ringWritten_.store(written + 1, std::memory_order_release);
    }
    wake();
    return state == State::Connecting || state == State::Ready;
}

void Callbacks::setUp(pa_mainloop_api* api, void* self) {
    auto* service = static_cast<SoundService*>(self);
    service->wakeEvent_ =
        api->io_new(api, service->wakeFd_, PA_IO_EVENT_INPUT, &Callbacks::onWake, self);
    service->connect();
}

void SoundService::connect() {
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, identity_.applicationName.c_str());
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, identity_.iconName.c_str());
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, identity_.iconName.c_str());
    context_ = pa_context_new_with_proplist(api, identity_.applicationName.c_str(), properties);
    pa_proplist_free(properties);
    if (context_ == nullptr) {
        lose("aucune connexion au serveur de son");
        return;
    }
    pa_context_set_state_callback(context_, &Callbacks::onContextState, this);
    connectTimeout_ = pa_context_rttime_new(context_, pa_rtclock_now() + kConnectTimeoutUsec,
                                            &Callbacks::onConnectTimeout, this);
    // Never start a server of our own: a desktop without one wants the game silent. A server
    // known to be absent fails at once, through the state callback as well as here.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 &&
        context_ != nullptr) {
        lose(pa_strerror(pa_context_errno(context_)));
    }
}

void Callbacks::onConnectTimeout(pa_mainloop_api* api, pa_time_event* event, const timeval*,
                                 void* self) {
    auto* service = static_cast<SoundService*>(self);
    api->time_free(event);
    service->connectTimeout_ = nullptr;
    service->lose("le serveur de son ne répond pas");
}

void Callbacks::onContextState(pa_context* context, void* self) {
    auto* service = static_cast<SoundService*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        service->openStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        service->lose(pa_strerror(pa_context_errno(context)));
        break;
    default:
        break;
    }
}

void SoundService::openStream() {
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "game");
    pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, identity_.applicationName.c_str());
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, identity_.iconName.c_str());
    stream_ = pa_stream_new_with_proplist(context_, identity_.applicationName.c_str(), &kFormat,
                                          nullptr, properties);
    pa_proplist_free(properties);
    if (stream_ == nullptr) {
        lose(pa_strerror(pa_context_errno(context_)));
        return;
    }
    pa_stream_set_state_callback(stream_, &Callbacks::onStreamState, this);
    drainTimeout_ =
        pa_context_rttime_new(context_, PA_USEC_INVALID, &Callbacks::onDrainTimeout, this);
    const auto serversChoice = static_cast<std::uint32_t>(-1);
    const auto frameBytes = static_cast<std::uint32_t>(pa_frame_size(&kFormat));
    // The stream starts playing from its first frame: every sound is written whole, so there is
    // nothing to wait for.
    const pa_buffer_attr buffer{serversChoice,
                                (2 * kRequestFrames + 2 * kSinkLatencyFrames) * frameBytes,
                                frameBytes, kRequestFrames * frameBytes, serversChoice};
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    // No device named: the stream plays on the desktop's default output, and moves with it when
    // the player chooses another.
    if (pa_stream_connect_playback(stream_, nullptr, &buffer, flags, nullptr, nullptr) < 0 &&
        stream_ != nullptr) {
        lose(pa_strerror(pa_context_errno(context_)));
    }
}

void Callbacks::onStreamState(pa_stream* stream, void* self) {
    auto* service = static_cast<SoundService*>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        if (service->connectTimeout_ != nullptr) {
            pa_threaded_mainloop_get_api(service->loop_)->time_free(service->connectTimeout_);
            service->connectTimeout_ = nullptr;
        }
        if (service->saidLost_) {
            service->saidLost_ = false;
            std::fprintf(stderr, "tavelune : le son est de retour.\n");
        }
        service->state_ = SoundService::State::Ready;
        service->takeRequests();
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        service->lose(pa_strerror(pa_context_errno(service->context_)));
        break;
    default:
        break;
    }
}

void Callbacks::onWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* self) {
    std::uint64_t count = 0;
    [[maybe_unused]] const auto ignored = ::read(fd, &count, sizeof count);
    static_cast<SoundService*>(self)->takeRequests();
}

void SoundService::takeRequests() {
    switch (state_.load()) {
    case State::Ready:
        break;
    case State::Lost:
        // Tried again only for a sound or a stream held open, and not at once after the last
        // failure: a server that is still away costs a connection attempt a second at most.
        if ((ringRead_.load(std::memory_order_relaxed) !=
                 ringWritten_.load(std::memory_order_acquire) ||
             holdOpen_.load()) &&
            std::chrono::steady_clock::now() - lostAt_ >= kRetryInterval) {
            state_ = State::Retrying;
            connect();
        } else {
            dropRequests();
        }
        return;
    default:
        return; // the requests wait in the ring until the stream is ready
    }
    const std::uint32_t written = ringWritten_.load(std::memory_order_acquire);
    for (std::uint32_t read = ringRead_.load(std::memory_order_relaxed); read != written; ++read) {
        const Request request = ring_[read % kRingSize];
        ringRead_.store(read + 1, std::memory_order_release);
        // A sound asked for while the server was still being reached is dropped once it is late:
        // heard long after what it goes with, it would only mislead.
        if (std::chrono::steady_clock::now() - request.asked > kStale) {
            continue;
        }
        if (request.inTurn) {
            mixer_->playInTurn(sounds_[request.sound], kTurnGapFrames);
        } else {
            mixer_->play(sounds_[request.sound]);
        }
    }
    const bool held = holdOpen_.load();
    if (flow_ == Flow::Drained && !held) {
        rest();
    } else if (flow_ == Flow::Corked && held) {
        // Opened ahead of the first sound, which then starts as soon as it arrives, as the next
        // ones will.
        dropOperation(pa_stream_cork(stream_, 0, nullptr, nullptr));
        flow_ = Flow::Drained;
    }
    if (mixer_->idle()) {
        return;
    }
    // The new sounds are written at once; the stream plays them from their first frame.
    if (!write()) {
        return;
    }
    if (flow_ == Flow::Corked) {
        dropOperation(pa_stream_cork(stream_, 0, nullptr, nullptr));
    }
    flow_ = Flow::Feeding;
}

void SoundService::dropRequests() {
    ringRead_.store(ringWritten_.load(std::memory_order_acquire), std::memory_order_release);
}

void Callbacks::onDrained(pa_stream*, int success, void* self) {
    auto* service = static_cast<SoundService*>(self);
    pa_operation_unref(service->drainOperation_);
    service->drainOperation_ = nullptr;
    if (success != 0) {
        service->drained();
    } // else the stream failed, or the drain was given up: its timer ends it
}

void Callbacks::onDrainTimeout(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
    auto* service = static_cast<SoundService*>(self);
    // Seen here once in about twenty runs on PipeWire 0.3.65: a drain the server never answered,
    // which left the stream open for good. Whatever was written has played by now.
    service->cancelDrain();
    service->drained();
}

void SoundService::drained() {
    pa_context_rttime_restart(context_, drainTimeout_, PA_USEC_INVALID);
    if (flow_ != Flow::Feeding) {
        return;
    }
    if (writtenSinceDrain_) {
        drain(); // that too must play to its end
        return;
    }
    // Everything written has been played. Held open, the stream waits drained for the next
    // sound, which the server then plays as soon as it arrives (it ends an underrun by mixing
    // the stream in at once, where an uncorked stream waits for the sink's next period);
    // otherwise it rests.
    mixer_->rest();
    flow_ = Flow::Drained;
    if (!holdOpen_.load()) {
        rest();
    }
}

void SoundService::drain() {
    // Asked once for each run of writes. PipeWire's PulseAudio server plays a stream a whole
    // period (its graph's quantum) at a time: what is left of a sound short of one stays queued,
    // unheard, until more comes, then plays before the next sound, which it delays; asked to
    // drain, it plays that part too, padded with silence. PulseAudio plays every frame anyway,
    // and only tells when it has. Both then answer once everything written has been played.
    writtenSinceDrain_ = false;
    drainOperation_ = pa_stream_drain(stream_, &Callbacks::onDrained, this);
    pa_context_rttime_restart(context_, drainTimeout_, playedBy_ + kDrainSlackUsec);
}

void SoundService::cancelDrain() {
    if (drainOperation_ != nullptr) {
        pa_operation_cancel(drainOperation_);
        pa_operation_unref(drainOperation_);
        drainOperation_ = nullptr;
    }
}

void SoundService::rest() {
    dropOperation(pa_stream_cork(stream_, 1, nullptr, nullptr));
    dropOperation(pa_stream_flush(stream_, nullptr, nullptr));
    flow_ = Flow::Corked;
}

bool SoundService::write() {
    // The sounds that play are written to their end at once, beyond what the server asks for:
    // a thread of ours that a busy machine wakes late cannot leave a gap in the middle of a sound.
    buffer_.resize(static_cast<std::size_t>(mixer_->framesUntilIdle()));
    mixer_->mix(buffer_);
    // While earlier sounds play, the new ones follow them. On a stream that has run dry they
    // start where the server reads: a drained PipeWire stream has read past the last frame
    // written, by the silence that padded it, and what is written behind that is skipped.
    const pa_seek_mode_t seek =
        flow_ == Flow::Feeding ? PA_SEEK_RELATIVE : PA_SEEK_RELATIVE_ON_READ;
    if (pa_stream_write(stream_, buffer_.data(), buffer_.size() * sizeof(std::int16_t), nullptr, 0,
                        seek) < 0) {
        lose(pa_strerror(pa_context_errno(context_)));
        return false;
    }
    const pa_usec_t now = pa_rtclock_now();
    playedBy_ = std::max(playedBy_, now) +
                pa_bytes_to_usec(buffer_.size() * sizeof(std::int16_t), &kFormat);
    if (drainOperation_ == nullptr) {
        drain();
    } else {
        writtenSinceDrain_ = true;
        pa_context_rttime_restart(context_, drainTimeout_, playedBy_ + kDrainSlackUsec);
    }
    return true;
}

void SoundService::lose(const char* why) {
    if (!saidLost_) {
        saidLost_ = true;
        std::fprintf(stderr, "tavelune : pas de son (%s) ; le jeu continue en silence.\n", why);
    }
    disconnect();
    lostAt_ = std::chrono::steady_clock::now();
    state_ = State::Lost;
}

void SoundService::fallSilentForGood() {
    state_ = State::Silent;
    std::fprintf(stderr, "tavelune : pas de son (aucun fil pour le son) ; le jeu continue en "
                         "silence.\n");
}

void SoundService::disconnect() {
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    cancelDrain();
    if (drainTimeout_ != nullptr) {
        api->time_free(drainTimeout_);
        drainTimeout_ = nullptr;
    }
    if (connectTimeout_ != nullptr) {
        api->time_free(connectTimeout_);
        connectTimeout_ = nullptr;
    }
    if (stream_ != nullptr) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    if (context_ != nullptr) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    // What was playing went with the server; a new stream starts from silence.
    mixer_ = std::make_unique<Mixer>();
    flow_ = Flow::Corked;
    writtenSinceDrain_ = false;
    playedBy_ = 0;
}

} // namespace tavelune::sound
