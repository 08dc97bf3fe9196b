#pragma once

#include <cstdint>

namespace tavelune {

// A source of uniform reals in [0, 1).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
};

// SplitMix64 (Steele, Lea and Flood, 2014) from a fixed seed, so the same presses give the same
// squares and digits in every run and with every compiler: the output is defined bit for bit,
// unlike the distributions of <random>. Each draw takes the top 53 bits of the 64-bit output.
class SplitMix64 final : public RandomSource {
public:
    static constexpr std::uint64_t kSeed = 0x5461'7665'6C75'6E65; // "Tavelune"

    explicit SplitMix64(std::uint64_t seed = kSeed) : state_(seed) {}
    double next() override;
    std::uint64_t nextBits();

private:
    std::uint64_t state_;
};

} // namespace tavelune
