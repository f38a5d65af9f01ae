// Decimal numbers read from the command line the same way on every C++ library. Apple's libc++
// has no floating-point std::from_chars, so this reads exactly what from_chars (general format)
// reads and gives the same double: strtod under the C locale rounds correctly on glibc, macOS
// and Windows alike, after a check that refuses what strtod alone would add (spaces, '+', hex,
// a locale's decimal comma).
#pragma once

#include <optional>
#include <string_view>

namespace orvane {

// The whole text as a double: an optional '-', digits with an optional '.' and fraction, an
// optional exponent; or inf, infinity, nan or nan(chars), in any case. None for anything else,
// and, as from_chars, for a value beyond a double's range or so small it would round to zero.
std::optional<double> parsePlainDecimal(std::string_view text);

}  // namespace orvane
