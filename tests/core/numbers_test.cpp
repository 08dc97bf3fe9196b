/*
 * Pins down how a typed reply becomes a double, how a double is rounded, and how it is written
 * back as text. A table of replies drives the parser first, then strings of extreme length or
 * exponent probe overflow and underflow, and a loop over locales checks that the decimal point
 * stays a point. The rounding tests cover ties and the limits of 16 bits, and the last test closes
 * the circle by parsing what was written. Comparisons are exact, with no tolerance.
 */
#include "core/numbers.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace tavelune {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct ReadCase {
    const char* reply;
    double value;
};

// A reply reads as the number it begins with; anything else reads as 0.
TEST(ReadNumber, ReadsTheLeadingDecimalNumber) {
    // Two fallbacks are easy to break. An exponent without digits is dropped and the mantissa
    // kept, so "1e+" reads 1, and leading spaces are skipped but a tab is not. In the last row the
    // exponent alone passes the range of a double, yet 330 - 31 = 299 fits.
    const ReadCase cases[] = {
        {"3000", 3000},
        {"150.5", 150.5},
        {"  42", 42},
        {"+7", 7},
        {"-3", -3},
        {".5", 0.5},
        {"5.", 5},
        {"-.25", -0.25},
        {"1e3", 1000},
        {"2.5E+2", 250},
        {"25e-1", 2.5},
        {"12abc", 12},
        {"12 34", 12},
        {"1,5", 1},
        {"1e", 1},
        {"1e+", 1},
        {"1e-x", 1},
        {"1.2.3", 1.2},
        {"007", 7},
        {"4000.5 ms", 4000.5},
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {".", 0},
        {"-", 0},
        {"+.", 0},
        {"e5", 0},
        {"inf", 0},
        {"nan", 0},
        {"infinity", 0},
        {"0x200", 0},
        {"\t12", 0},
        {"- 5", 0},
        {"--5", 0},
        {"é12", 0},
        {"1e400", kInf},
        {"-1e400", -kInf},
        {"1e-400", 0},
        {"0.000e999999", 0},
        {"1e99999999999999999999", kInf},
        {"0.0000000000000000000000000000001e330", 1e299},
    };
    for (const ReadCase& c : cases) {
        EXPECT_EQ(readNumber(c.reply), c.value) << '"' << c.reply << '"';
    }
}

// A long run of digits is still one number, however long.
TEST(ReadNumber, ReadsVeryLongNumbers) {
    EXPECT_EQ(readNumber(std::string(400, '9')), kInf);
    // The value is 10^-401, below the smallest double, so it reads as 0.
    EXPECT_EQ(readNumber("0." + std::string(400, '0') + "1"), 0);
    EXPECT_EQ(readNumber(std::string(300, '0') + "12"), 12);
}

// An exponent longer than any the range needs still decides the side, even against a mantissa
// of millions of digits: 10^(2000000 - 15000000) is too small for a double, not too large.
TEST(ReadNumber, WeighsAHugeExponentAgainstAHugeMantissa) {
    const std::string millionsOfDigits = "1" + std::string(1'999'999, '0');
    EXPECT_EQ(readNumber(millionsOfDigits + "e-15000000"), 0);
    // 1999999 - 1999000 leaves 10^999, still beyond the largest double of about 1.8e308.
    EXPECT_EQ(readNumber(millionsOfDigits + "e-1999000"), kInf);
    EXPECT_EQ(readNumber("-0." + std::string(1'999'999, '0') + "1e15000000"), -kInf);
    EXPECT_EQ(readNumber("0." + std::string(1'999'999, '0') + "1e1999000"), 0);
}

// The machine's locale never changes how a reply reads.
TEST(ReadNumber, IgnoresTheLocale) {
    // A null locale only queries the current one. The result is copied because later setlocale
    // calls may overwrite the returned text.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"fr_FR.UTF-8", "de_DE.UTF-8", "C.UTF-8"}) {
        // Null means the machine lacks this locale; the current one is then left unchanged.
        if (std::setlocale(LC_ALL, locale) == nullptr) {
            continue;
        }
        EXPECT_EQ(readNumber("150.5"), 150.5) << locale;
        EXPECT_EQ(readNumber("150,5"), 150) << locale;
    }
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const std::pair<double, double> cases[] = {
        {150.5, 150}, {151.5, 152}, {0.5, 0},   {1.5, 2},   {2.5, 2},   {-0.5, 0}, {-1.5, -2},
        {0.6, 1},     {0.4, 0},     {50.5, 50}, {49.5, 50}, {50.6, 51}, {-3, -3},  {1e300, 1e300},
    };
    for (const auto& [x, rounded] : cases) {
        EXPECT_EQ(roundHalfEven(x), rounded) << x;
    }
}

TEST(RoundToInt16, RefusesWhatASixteenBitIntegerCannotHold) {
    // The limit applies after rounding: 32767.5 ties to the even 32768 and is refused, while
    // -32768.5 ties to -32768 and fits.
    EXPECT_EQ(roundToInt16(32767.4), 32767);
    EXPECT_EQ(roundToInt16(-32768.5), -32768);
    EXPECT_EQ(roundToInt16(32767.5), std::nullopt);
    EXPECT_EQ(roundToInt16(-32769), std::nullopt);
    EXPECT_EQ(roundToInt16(kInf), std::nullopt);
    EXPECT_EQ(roundToInt16(-kInf), std::nullopt);
    EXPECT_EQ(roundToInt16(std::nan("")), std::nullopt);
}

TEST(ShortestDecimal, ReadsBackAsTheSameDouble) {
    EXPECT_EQ(shortestDecimal(3000), "3000");
    EXPECT_EQ(shortestDecimal(150.5), "150.5");
    EXPECT_EQ(shortestDecimal(0), "0");
    // This sum is not the double nearest to 0.3, so it takes 17 digits to tell them apart.
    EXPECT_EQ(shortestDecimal(0.1 + 0.2), "0.30000000000000004");
    for (const double x : {99.9, 4000.5, 1234.5678, 1e-7, 123456789.125}) {
        EXPECT_EQ(readNumber(shortestDecimal(x)), x) << x;
    }
}

} // namespace
} // namespace tavelune
