#include "core/numbers.h"
#include "core/random_source.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>

namespace tavelune {
namespace {

// The published SplitMix64 reference sequence: our generator is the algorithm, bit for bit.
TEST(SplitMix64, MatchesTheReferenceSequence) {
    SplitMix64 random(1234567);
    const std::uint64_t expected[] = {6457827717110365317ULL, 3203168211198807973ULL,
                                      9817491932198370423ULL, 4593380528125082431ULL,
                                      16408922859458223821ULL};
    for (const std::uint64_t bits : expected) {
        EXPECT_EQ(random.nextBits(), bits);
    }
}

// Every run starts from the same state, so the same presses meet the same squares.
TEST(SplitMix64, EveryRunStartsTheSameWay) {
    SplitMix64 first;
    SplitMix64 second;
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(first.next(), second.next());
    }
    SplitMix64 fresh;
    EXPECT_DOUBLE_EQ(fresh.next(), 0.3491346468373927);
    EXPECT_DOUBLE_EQ(fresh.next(), 0.2725743160053632);
}

// Draws stay in [0, 1), and the squares they lead to come about equally often.
TEST(SplitMix64, DrawsAreUniformOverTheSquares) {
    SplitMix64 random;
    std::array<int, 11> counts{};
    constexpr int kDraws = 100'000;
    for (int i = 0; i < kDraws; ++i) {
        const double r = random.next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        ++counts[static_cast<std::size_t>(roundHalfEven(10 * r))];
    }
    // 0 and 10 take half a slot each; 1 to 9 a tenth each.
    for (int k = 1; k <= 9; ++k) {
        EXPECT_NEAR(counts[static_cast<std::size_t>(k)], kDraws / 10, kDraws / 100) << k;
    }
    EXPECT_NEAR(counts[0] + counts[10], kDraws / 10, kDraws / 100);
}

} // namespace
} // namespace tavelune
