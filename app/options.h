// Parsing and checking of the values the commands share. Every failure throws UsageError
// with one line that names the option and the value; main turns it into exit status 2.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "compositor/frame.h"
#include "compositor/frame_size.h"
#include "foundation/coordinates.h"

namespace orvane::app {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "WxH" in points, each finite and at least 1 (decimals allowed).
Size parseSize(const std::string& text, const std::string& option = "--size");
// Decimal or 0x-hex unsigned 64-bit.
std::uint64_t parseSeed(const std::string& text);
// Finite and positive.
double parseScale(const std::string& text);
// A finite number (of seconds, frames per second, ...) with a lower bound.
double parseNumber(const std::string& text, const std::string& option, double minimum,
                   bool minimumAllowed = true);

using DeviceSize = PixelSize;
// frameSizeFor, its refusal of a size beyond maxFrameSidePixels as a UsageError.
DeviceSize deviceSizeFor(Size size, double scale);

// Fails early with a clear line when `path` cannot be created or written.
void checkWritableFile(const std::string& path, const std::string& option = "--out");

// Frame::writePng, its failure ("cannot write 'PATH': reason") as a UsageError: the user
// named the file.
void writePngOrRefuse(const Frame& frame, const std::string& path);

}  // namespace orvane::app
