/*
 * Steps a 64-bit state by a fixed odd constant and scrambles a copy into each draw.
 */
#include "random_source.h"

namespace tavelune {

std::uint64_t SplitMix64::nextBits() {
    std::uint64_t z = (state_ += 0x9E37'79B9'7F4A'7C15);
    z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9;
    z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EB;
    return z ^ (z >> 31);
}

double SplitMix64::next() {
    constexpr double kTwoToMinus53 = 1.0 / 9007199254740992.0;
    // 53 bits fit a double exactly, so the result peaks at 1 - 2^-53.
    return static_cast<double>(nextBits() >> 11) * kTwoToMinus53;
}

} // namespace tavelune
