#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace tavelune::speech {

// One connection to the desktop's speech service (speech-dispatcher), owned by a thread of its own,
// so that neither connecting nor speaking ever holds up the game's thread. Plain C++ over
// libspeechd.
//
// It connects when the first text is to be said, never starts a service itself, and where none
// answers it says nothing and tries again with the next text: a cue that could not be said is
// dropped, as a late one would only mislead. Texts are said in French, in the order given, each
// after whatever the service is saying (the priority screen readers speak with), with no
// punctuation read out.
class SpeechService {
public:
    // clientName: how the service lists the program ("Tavelune").
    explicit SpeechService(std::string clientName);
    ~SpeechService();
    SpeechService(const SpeechService&) = delete;
    SpeechService& operator=(const SpeechService&) = delete;

    // Queues text (UTF-8) and returns at once.
    void say(std::string text);

private:
    void run();

    const std::string clientName_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::string> pending_; // guarded by mutex_
    bool stopping_ = false;           // guarded by mutex_
    std::thread thread_;              // last: starts once the rest is ready
};

} // namespace tavelune::speech
