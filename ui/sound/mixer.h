#pragma once

#include "wav.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tavelune::sound {

// Sums the sounds that play at once into one stream of frames. Frames are counted from the first
// one mixed; a sound starts at a frame of that count and plays to its end. Sounds are held by
// reference: they must outlive the mixer.
class Mixer {
public:
    // At most this many sounds play or wait at once; a sound asked for beyond them is dropped.
    static constexpr std::size_t kMaxVoices = 32;

    // The sound starts at the next frame mixed.
    void play(const Samples& sound);
    // The sound starts gapFrames after the end of the last sound started in turn, or at the next
    // frame mixed if that is later: two sounds asked for in turn are heard apart.
    void playInTurn(const Samples& sound, std::int64_t gapFrames);

    // Mixes the next out.size() frames: the sum of every sound playing, held within 16 bits.
    void mix(std::span<std::int16_t> out);

    // No sound plays or waits.
    bool idle() const { return voices_.empty(); }
    // Frames still to mix before every sound playing or waiting has ended.
    std::int64_t framesUntilIdle() const;
    // The output has run dry and time has passed unmixed: a sound played in turn next starts at
    // once, whatever gap the last one asked for.
    void rest() { turnEnd_.reset(); }

private:
    struct Voice {
        const Samples* sound;
        std::int64_t start; // the frame its first sample plays at
        std::int64_t end() const { return start + static_cast<std::int64_t>(sound->size()); }
    };
    void add(const Samples& sound, std::int64_t start);

    std::vector<Voice> voices_;
    std::int64_t next_ = 0;               // the next frame mixed
    std::optional<std::int64_t> turnEnd_; // where the last sound started in turn ends
};

} // namespace tavelune::sound
