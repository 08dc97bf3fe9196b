#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavelune::sound {

// The game's sounds are all of one format, the format the stream plays: 16-bit signed
// little-endian PCM, one channel, 48000 frames a second.
inline constexpr int kRate = 48000;

using Samples = std::vector<std::int16_t>;

// The samples of a RIFF/WAVE file in that format. Chunks other than "fmt " and "data" are skipped.
// Any other format, or a file cut short, gives no samples: a sound that cannot be played as it
// is stays silent rather than played at the wrong speed or as noise.
Samples decodeWav(std::span<const std::byte> file);

} // namespace tavelune::sound
