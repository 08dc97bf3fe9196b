#pragma once

#include <cstdint>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace tavelune::floor {

// The least a program does to sound its splash's double beep through the desktop's sound server:
// one connection on libpulse's threaded main loop, the double beep uploaded once to the server's
// sample cache, then played by name, a single request each time. Silent without a server.
class FloorSound {
public:
    FloorSound(); // connects in the background
    ~FloorSound();
    FloorSound(const FloorSound&) = delete;
    FloorSound& operator=(const FloorSound&) = delete;

    // Plays the double beep once it is uploaded; nothing before.
    void doubleBeep();

private:
    static void onContextState(pa_context* context, void* self);
    static void onUploadState(pa_stream* stream, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool uploaded_ = false; // guarded by the main loop's lock
};

} // namespace tavelune::floor
