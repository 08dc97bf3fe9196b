#include "floor_sound.h"

#include <cmath>
#include <numbers>
#include <pulse/pulseaudio.h>
#include <vector>

namespace tavelune::floor {

namespace {

constexpr int kRate = 48000;
constexpr pa_sample_spec kFormat{PA_SAMPLE_S16LE, kRate, 1};
constexpr char kSample[] = "tavelune-floor-double-beep";

// Two 100 ms beeps at 880 Hz, 30 ms apart, as the game's double beep.
std::vector<std::int16_t> doubleBeepSamples() {
    const int beep = kRate / 10;
    const int gap = kRate * 30 / 1000;
    std::vector<std::int16_t> samples(2 * beep + gap, 0);
    for (const int start : {0, beep + gap}) {
        for (int i = 0; i < beep; ++i) {
            const double phase = 2 * std::numbers::pi * 880 * i / kRate;
            samples[start + i] = static_cast<std::int16_t>(8000 * std::sin(phase));
        }
    }
    return samples;
}

} // namespace

FloorSound::FloorSound() {
    loop_ = pa_threaded_mainloop_new();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "tavelune-floor");
    pa_context_set_state_callback(context_, &FloorSound::onContextState, this);
    pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    pa_threaded_mainloop_start(loop_);
}

FloorSound::~FloorSound() {
    pa_threaded_mainloop_stop(loop_);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    pa_threaded_mainloop_free(loop_);
}

void FloorSound::doubleBeep() {
    pa_threaded_mainloop_lock(loop_);
    if (uploaded_) {
        pa_operation* operation =
            pa_context_play_sample(context_, kSample, nullptr, PA_VOLUME_NORM, nullptr, nullptr);
        if (operation != nullptr) {
            pa_operation_unref(operation);
        }
    }
    pa_threaded_mainloop_unlock(loop_);
}

void FloorSound::onContextState(pa_context* context, void* self) {
    if (pa_context_get_state(context) == PA_CONTEXT_READY) {
        pa_stream* upload = pa_stream_new(context, kSample, &kFormat, nullptr);
        pa_stream_set_state_callback(upload, &FloorSound::onUploadState, self);
        pa_stream_connect_upload(upload, doubleBeepSamples().size() * sizeof(std::int16_t));
    }
}

void FloorSound::onUploadState(pa_stream* stream, void* self) {
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY: {
        const std::vector<std::int16_t> samples = doubleBeepSamples();
        pa_stream_write(stream, samples.data(), samples.size() * sizeof(std::int16_t), nullptr, 0,
                        PA_SEEK_RELATIVE);
        pa_stream_finish_upload(stream);
        break;
    }
    case PA_STREAM_TERMINATED:
        static_cast<FloorSound*>(self)->uploaded_ = true;
        pa_stream_unref(stream);
        break;
    case PA_STREAM_FAILED:
        pa_stream_unref(stream);
        break;
    default:
        break;
    }
}

} // namespace tavelune::floor
