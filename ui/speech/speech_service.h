#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace tavelune::speech {

// One connection to the desktop's speech service (speech-dispatcher), owned by a thread of its own,
// so that neither connecting nor speaking ever holds up the game's thread. Plain C++ over
// libspeechd.
//
// It connects when the first text is to be said, never starts a service itself, and where none
// answers it says nothing and tries again with the next text: a cue that could not be said is
// dropped, as a late one would only mislead. Texts are said in French, with no punctuation read
// out.
class SpeechService {
public:
    // clientName: how the service lists the program ("Tavelune").
    explicit SpeechService(std::string clientName);
    ~SpeechService();
    SpeechService(const SpeechService&) = delete;
    SpeechService& operator=(const SpeechService&) = delete;

    // How a text is said beside what the service is already saying, from any program. Now: at
    // once, cutting that short, and never cut short itself (the service's "important" priority).
    // InTurn: after it, as screen readers speak (its "message" priority).
    enum class When { Now, InTurn };

    // Queues text (UTF-8) and returns at once. Texts are said in the order given.
    void say(std::string text, When when);

private:
    void run();

    const std::string clientName_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<std::string, When>> pending_; // guarded by mutex_
    bool stopping_ = false;                            // guarded by mutex_
    std::thread thread_;                               // last: starts once the rest is ready
};

} // namespace tavelune::speech
