#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavelune {

// Reads the number a reply begins with: leading spaces, an optional sign, decimal digits with an
// optional full-stop fraction, an optional exponent. The number ends at the first character that
// cannot continue it ("12abc" is 12, "1,5" is 1, "1e" is 1); a reply that begins with no number
// reads as 0. A number too large for a double reads as an infinity of its sign. Never depends on
// the locale.
double readNumber(std::string_view reply);

// Nearest integer, halves to the even neighbour (150.5 -> 150, 151.5 -> 152).
double roundHalfEven(double x);

// roundHalfEven(x) when it fits a 16-bit signed integer.
std::optional<std::int16_t> roundToInt16(double x);

// The shortest decimal text that reads back as x ("3000", "150.5").
std::string shortestDecimal(double x);

} // namespace tavelune
