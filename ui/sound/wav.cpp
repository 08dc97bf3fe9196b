#include "wav.h"

#include <cstring>
#include <string_view>

namespace tavelune::sound {

namespace {

std::uint32_t le32(std::span<const std::byte> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t le16(std::span<const std::byte> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned>(bytes[at]) |
                                      static_cast<unsigned>(bytes[at + 1]) << 8);
}

bool tagIs(std::span<const std::byte> bytes, std::size_t at, std::string_view tag) {
    return std::memcmp(bytes.data() + at, tag.data(), 4) == 0;
}

} // namespace

Samples decodeWav(std::span<const std::byte> file) {
    if (file.size() < 12 || !tagIs(file, 0, "RIFF") || !tagIs(file, 8, "WAVE")) {
        return {};
    }
    bool formatSeen = false;
    std::size_t at = 12;
    while (file.size() - at >= 8) {
        const std::size_t size = le32(file, at + 4);
        const std::size_t body = at + 8;
        if (size > file.size() - body) {
            return {};
        }
        if (tagIs(file, at, "fmt ")) {
            constexpr std::uint16_t kPcm = 1;
            if (size < 16 || le16(file, body) != kPcm || le16(file, body + 2) != 1 ||
                le32(file, body + 4) != kRate || le16(file, body + 14) != 16) {
                return {};
            }
            formatSeen = true;
        } else if (tagIs(file, at, "data")) {
            if (!formatSeen || size % 2 != 0) {
                return {};
            }
            Samples samples(size / 2);
            for (std::size_t i = 0; i < samples.size(); ++i) {
                samples[i] = static_cast<std::int16_t>(le16(file, body + 2 * i));
            }
            return samples;
        }
        at = body + size + size % 2; // chunks are padded to an even length
    }
    return {};
}

} // namespace tavelune::sound
