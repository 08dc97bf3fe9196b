#include "speech_service.h"

#include <csignal>
#include <cstdlib>
#include <libspeechd.h>
#include <pthread.h>

namespace tavelune::speech {

namespace {

// A connection to the service the environment names (SPEECHD_ADDRESS, else the user's own
// socket), or none; the service is never started from here.
SPDConnection* connect(const std::string& clientName) {
    char* error = nullptr;
    SPDConnection* connection = spd_open2(clientName.c_str(), "cues", nullptr, SPD_MODE_SINGLE,
                                          nullptr, /*autospawn=*/0, &error);
    std::free(error);
    if (connection != nullptr) {
        spd_set_language(connection, "fr");
        spd_set_punctuation(connection, SPD_PUNCT_NONE);
    }
    return connection;
}

} // namespace

SpeechService::SpeechService(std::string clientName)
    : clientName_(std::move(clientName)), thread_([this] { run(); }) {}

SpeechService::~SpeechService() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SpeechService::say(std::string text, When when) {
    {
        const std::lock_guard lock(mutex_);
        pending_.emplace_back(std::move(text), when);
    }
    wake_.notify_one();
}

void SpeechService::run() {
    // A service that goes away leaves a socket that no longer reads: writing to it must fail
    // here, not end the program with SIGPIPE, which goes to the thread that writes.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    SPDConnection* connection = nullptr;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (stopping_) {
            break;
        }
        const auto [text, when] = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        if (connection == nullptr) {
            connection = connect(clientName_);
        }
        const SPDPriority priority = when == When::Now ? SPD_IMPORTANT : SPD_MESSAGE;
        if (connection != nullptr && spd_say(connection, priority, text.c_str()) < 0) {
            spd_close(connection);
            connection = nullptr;
        }
        lock.lock();
    }
    lock.unlock();
    if (connection != nullptr) {
        spd_close(connection);
    }
}

} // namespace tavelune::speech
