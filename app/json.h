// The few JSON forms the command prints: numbers that read back to the same double,
// lowercase 16-digit hex, and escaped strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvane::app {

// Shortest form that reads back to the same double; integral values without a point.
std::string jsonNumber(double value);
std::string jsonInteger(std::int64_t value);
// "0x" and 16 lowercase hex digits, quoted.
std::string jsonHex(std::uint64_t value);
std::string jsonString(std::string_view text);

// FNV-1a 64 over bytes.
std::uint64_t fnv1a64(const std::uint8_t* bytes, std::size_t count);

}  // namespace orvane::app
