#include "numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace tavelune {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && isDigit(text[i])) {
        ++i;
    }
    return i;
}

// For a well-formed unsigned number that a double cannot hold: whether it is too large for one
// (rather than too small). Compares the position of its first significant digit with the point.
bool beyondDoubleRange(std::string_view number) {
    long long order = 0; // power of ten of the first significant digit, plus one
    std::size_t i = 0;
    bool seenSignificant = false;
    bool afterPoint = false;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        if (number[i] == '.') {
            afterPoint = true;
        } else if (!afterPoint && (seenSignificant || number[i] != '0')) {
            seenSignificant = true;
            ++order;
        } else if (afterPoint && !seenSignificant) {
            if (number[i] != '0') {
                seenSignificant = true;
            } else {
                --order;
            }
        }
    }
    long long exponent = 0;
    if (i < number.size()) {
        ++i;
        const bool negative = number[i] == '-';
        if (number[i] == '+' || number[i] == '-') {
            ++i;
        }
        // Saturate: past the number's own length plus the range, the exponent alone decides.
        const long long saturation = static_cast<long long>(number.size()) + 1000;
        for (; i < number.size() && exponent < saturation; ++i) {
            exponent = exponent * 10 + (number[i] - '0');
        }
        exponent = negative ? -exponent : exponent;
    }
    return order + exponent > 0;
}

} // namespace

double readNumber(std::string_view reply) {
    std::size_t i = 0;
    while (i < reply.size() && reply[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < reply.size() && (reply[i] == '+' || reply[i] == '-')) {
        negative = reply[i] == '-';
        ++i;
    }
    const std::size_t numberStart = i;
    i = skipDigits(reply, i);
    bool hasDigits = i > numberStart;
    if (i < reply.size() && reply[i] == '.') {
        const std::size_t fraction = i + 1;
        i = skipDigits(reply, fraction);
        hasDigits = hasDigits || i > fraction;
    }
    if (!hasDigits) {
        return 0;
    }
    // An exponent counts only when a digit follows its letter and sign ("1e" and "1e+" are 1).
    if (i < reply.size() && (reply[i] == 'e' || reply[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < reply.size() && (reply[j] == '+' || reply[j] == '-')) {
            ++j;
        }
        if (j < reply.size() && isDigit(reply[j])) {
            i = skipDigits(reply, j);
        }
    }

    const std::string_view number = reply.substr(numberStart, i - numberStart);
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        value = beyondDoubleRange(number) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

double roundHalfEven(double x) {
    // The default floating-point environment rounds to nearest, ties to even.
    return std::nearbyint(x);
}

std::optional<std::int16_t> roundToInt16(double x) {
    const double rounded = roundHalfEven(x);
    if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
          rounded <= std::numeric_limits<std::int16_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(rounded);
}

std::string shortestDecimal(double x) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x);
    return std::string(buffer.data(), result.ptr);
}

} // namespace tavelune
