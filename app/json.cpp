/*
 * Turns single values into JSON text, quotes included where needed, and hashes bytes into an
 * integer that jsonHex can print; no state is kept between calls.
 */
#include "app/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace orvane::app {

std::string jsonNumber(double value) {
    // JSON has no infinity or NaN.
    if (!std::isfinite(value)) return "null";
    // A double's shortest form takes at most 24 characters, so the buffer always suffices and ec
    // goes unread.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

std::string jsonInteger(std::int64_t value) { return std::to_string(value); }

std::string jsonHex(std::uint64_t value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "\"0x%016llx\"", static_cast<unsigned long long>(value));
    return buffer;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be
                // negative and get escaped, whereas they must pass through unchanged.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", c);
                    out += esc;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::uint64_t fnv1a64(const std::uint8_t* bytes, std::size_t count) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (std::size_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace orvane::app
