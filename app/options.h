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
// Any finite number (a media time).
double parseFinite(const std::string& text, const std::string& option);

using DeviceSize = PixelSize;
// frameSizeFor, its refusal of a size beyond maxFrameSidePixels as a UsageError.
DeviceSize deviceSizeFor(Size size, double scale);

// Fails early with a clear line when `path` cannot be created or written: UsageError when
// the name cannot be a file (empty, a directory or a device, in a directory that does not
// exist, too long, a loop of symbolic links), Unavailable when the file system refuses it (no
// permission, read-only).
void checkWritableFile(const std::string& path, const std::string& option = "--out");

// UsageError when `a` and `b` name the same file, however spelt (links, "./", "..").
void checkDistinctFiles(const std::string& a, const std::string& optionA, const std::string& b,
                        const std::string& optionB);

// Frame::writePng through an AtomicFile: the PNG appears at `path` complete or not at all.
// Unavailable ("cannot write 'PATH': reason") when the file system fails; Interrupted when a
// stop signal arrives while it is written.
void writePngAtomically(const Frame& frame, const std::string& path);

}  // namespace orvane::app
