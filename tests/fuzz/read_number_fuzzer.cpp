// Reads every input as a settings reply, with core's readNumber and with a second reading of the
// same rule written as plainly as possible, and stops at the first input on which they differ by
// so much as a bit. Also checks the rounding the error limit applies to the number.
#include "core/numbers.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The rule, one step at a time: spaces, a sign, digits with an optional full stop and digits
// (at least one digit in all), then an exponent only when a digit follows its letter and sign.
// The text found goes to strtod, which rounds correctly, gives an infinity of the sign beyond the
// range and 0 below it. The fuzzer never sets a locale, so strtod reads the full stop.
double simpleReadNumber(std::string_view reply) {
    std::size_t i = 0;
    while (i < reply.size() && reply[i] == ' ') {
        ++i;
    }
    const std::size_t start = i;
    if (i < reply.size() && (reply[i] == '+' || reply[i] == '-')) {
        ++i;
    }
    int digits = 0;
    while (i < reply.size() && digit(reply[i])) {
        ++i;
        ++digits;
    }
    if (i < reply.size() && reply[i] == '.') {
        ++i;
        while (i < reply.size() && digit(reply[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (i < reply.size() && (reply[i] == 'e' || reply[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < reply.size() && (reply[j] == '+' || reply[j] == '-')) {
            ++j;
        }
        if (j < reply.size() && digit(reply[j])) {
            i = j;
            while (i < reply.size() && digit(reply[i])) {
                ++i;
            }
        }
    }
    const std::string number(reply.substr(start, i - start));
    return std::strtod(number.c_str(), nullptr);
}

[[noreturn]] void fail(const char* what, std::string_view reply, double a, double b) {
    std::fprintf(stderr, "%s\nreply (%zu bytes): \"%.*s\"\n  %.17g\n  %.17g\n", what, reply.size(),
                 static_cast<int>(reply.size()), reply.data(), a, b);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const double read = tavelune::readNumber(reply);
    const double expected = simpleReadNumber(reply);
    if (std::bit_cast<std::uint64_t>(read) != std::bit_cast<std::uint64_t>(expected)) {
        fail("readNumber differs from the simple reading", reply, read, expected);
    }

    const double rounded = tavelune::roundHalfEven(read);
    if (std::isfinite(read)) {
        const double distance = std::fabs(rounded - read);
        if (rounded != std::trunc(rounded) || distance > 0.5 ||
            (distance == 0.5 && std::fmod(rounded, 2.0) != 0)) {
            fail("roundHalfEven is not the nearest integer, halves to even", reply, read, rounded);
        }
    }
    const auto limit = tavelune::roundToInt16(read);
    const bool fits = rounded >= -32768 && rounded <= 32767;
    if (limit.has_value() != fits || (limit && *limit != rounded)) {
        fail("roundToInt16 disagrees with roundHalfEven", reply, read, rounded);
    }
    return 0;
}
