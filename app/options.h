// Parsing and checking of the values the commands share. Every failure throws UsageError
// with one line that names the option and the value; main turns it into exit status 2.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "foundation/coordinates.h"

namespace orvane::app {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Largest rendered frame side in device pixels: 16384 px keeps one frame under 1 GiB.
inline constexpr int maxDevicePixels = 16384;

// "WxH" in points, each finite and at least 1 (decimals allowed).
Size parseSize(const std::string& text, const std::string& option = "--size");
// Decimal or 0x-hex unsigned 64-bit.
std::uint64_t parseSeed(const std::string& text);
// Finite and positive.
double parseScale(const std::string& text);
// A finite number (of seconds, frames per second, ...) with a lower bound.
double parseNumber(const std::string& text, const std::string& option, double minimum,
                   bool minimumAllowed = true);

struct DeviceSize {
    int width = 0, height = 0;
};
// Size in points times scale, rounded up; UsageError beyond maxDevicePixels.
DeviceSize deviceSizeFor(Size size, double scale);

// Fails early with a clear line when `path` cannot be created or written.
void checkWritableFile(const std::string& path, const std::string& option = "--out");

}  // namespace orvane::app
