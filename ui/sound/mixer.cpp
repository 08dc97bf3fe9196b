#include "mixer.h"

#include <algorithm>
#include <limits>

namespace tavelune::sound {

void Mixer::play(const Samples& sound) {
    add(sound, next_);
}

void Mixer::playInTurn(const Samples& sound, std::int64_t gapFrames) {
    const std::int64_t start = turnEnd_ ? std::max(next_, *turnEnd_ + gapFrames) : next_;
    if (voices_.size() < kMaxVoices) {
        turnEnd_ = start + static_cast<std::int64_t>(sound.size());
    }
    add(sound, start);
}

void Mixer::add(const Samples& sound, std::int64_t start) {
    if (voices_.size() < kMaxVoices && !sound.empty()) {
        voices_.push_back({&sound, start});
    }
}

void Mixer::mix(std::span<std::int16_t> out) {
    const auto frames = static_cast<std::int64_t>(out.size());
    std::vector<std::int32_t> sum(out.size(), 0);
    for (const Voice& voice : voices_) {
        const std::int64_t from = std::max(voice.start, next_);
        const std::int64_t to = std::min(voice.end(), next_ + frames);
        for (std::int64_t f = from; f < to; ++f) {
            sum[static_cast<std::size_t>(f - next_)] +=
                (*voice.sound)[static_cast<std::size_t>(f - voice.start)];
        }
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<std::int16_t>(
            std::clamp<std::int32_t>(sum[i], std::numeric_limits<std::int16_t>::min(),
                                     std::numeric_limits<std::int16_t>::max()));
    }
    next_ += frames;
    std::erase_if(voices_, [this](const Voice& voice) { return voice.end() <= next_; });
}

std::int64_t Mixer::framesUntilIdle() const {
    std::int64_t end = next_;
    for (const Voice& voice : voices_) {
        end = std::max(end, voice.end());
    }
    return end - next_;
}

} // namespace tavelune::sound
