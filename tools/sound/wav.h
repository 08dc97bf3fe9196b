#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes a canonical WAVE file: RIFF header, a 16-byte "fmt " chunk (PCM, one channel, 16-bit,
// sampleRate), then the "data" chunk; 44 bytes before the samples, nothing after them.
bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples);
