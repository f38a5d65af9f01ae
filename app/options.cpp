#include "app/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

#include "compositor/png_encoding.h"
#include "foundation/error.h"
#include "host/headless/atomic_file.h"
#include "host/headless/file_error.h"
#include "host/plain_decimal.h"
#include "host/stop_signal.h"

namespace orvane::app {

namespace {

// Not std::from_chars, which Apple's C++ library lacks for floating point: the same reading,
// so every user gets the same double for the same text.
bool parseDouble(std::string_view text, double& out) {
    const std::optional<double> value = parsePlainDecimal(text);
    if (value) out = *value;
    return value.has_value();
}

}  // namespace

Size parseSize(const std::string& text, const std::string& option) {
    // Splits at the first x: 10x20x30 leaves 20x30 as the height, which parseDouble refuses.
    auto x = text.find_first_of("xX");
    double w = 0, h = 0;
    if (x == std::string::npos || !parseDouble(std::string_view(text).substr(0, x), w) ||
        !parseDouble(std::string_view(text).substr(x + 1), h))
        throw UsageError(option + " must look like WIDTHxHEIGHT in points, got '" + text + "'");
    if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1)
        throw UsageError(option + " must be at least 1x1 and finite, got '" + text + "'");
    return {w, h};
}

std::uint64_t parseSeed(const std::string& text) {
    std::string_view digits = text;
    int base = 10;
    // A bare 0x stays decimal and is refused below, because reading stops at the x.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    std::uint64_t seed = 0;
    // For an unsigned target a minus sign is no match, and a value past 64 bits sets ec instead of
    // wrapping.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), seed, base);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        throw UsageError("--seed must be an unsigned 64-bit integer (decimal or 0x-hex), got '" +
                         text + "'");
    return seed;
}

double parseScale(const std::string& text) {
    double scale = 0;
    if (!parseDouble(text, scale) || !std::isfinite(scale) || scale <= 0)
        throw UsageError("--scale must be a positive number, got '" + text + "'");
    return scale;
}

double parseNumber(const std::string& text, const std::string& option, double minimum,
                   bool minimumAllowed) {
    double v = 0;
    bool ok =
        parseDouble(text, v) && std::isfinite(v) && (minimumAllowed ? v >= minimum : v > minimum);
    if (!ok) {
        char bound[64];
        std::snprintf(bound, sizeof bound, "%s %g", minimumAllowed ? "at least" : "above", minimum);
        throw UsageError(option + " must be a finite number " + bound + ", got '" + text + "'");
    }
    return v;
}

double parseFinite(const std::string& text, const std::string& option) {
    double v = 0;
    if (!parseDouble(text, v) || !std::isfinite(v))
        throw UsageError(option + " must be a finite number, got '" + text + "'");
    return v;
}

// Reports a refused frame size as a UsageError, so it reads as a bad option value.
DeviceSize deviceSizeFor(Size size, double scale) {
    try {
        return frameSizeFor(size, scale);
    } catch (const InvalidInput& e) {
        throw UsageError(e.what());
    }
}

namespace {
// A file error on an option's value, as its kind of error: the name's fault is a UsageError.
[[noreturn]] void optionFileError(const std::string& message, int error) {
    if (isBadFileName(error)) throw UsageError(message + ": " + std::strerror(error));
    throwFileError(message, error);
}
}  // namespace

void checkWritableFile(const std::string& path, const std::string& option) {
    if (path.empty()) throw UsageError(option + " needs a file name");
    const std::string named = option + " '" + path + "'";
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) throw UsageError(named + " is a directory");
        // It is replaced by a rename when complete, which only a regular file may be.
        if (!S_ISREG(info.st_mode)) throw UsageError(named + " is not a regular file");
    } else if (errno != ENOENT) {
        optionFileError(named, errno);  // a loop of links, a name too long, ...
    }
    const std::string parent = std::filesystem::path(path).parent_path().string();
    const std::string directory = parent.empty() ? "." : parent;
    if (::stat(directory.c_str(), &info) != 0) {
        if (errno == ENOENT)
            throw UsageError(named + ": directory '" + directory + "' does not exist");
        optionFileError(named, errno);
    }
    if (!S_ISDIR(info.st_mode))
        throw UsageError(named + ": '" + directory + "' is not a directory");
    // The file is written beside itself and renamed into place: the directory must take it.
    if (::access(directory.c_str(), W_OK) != 0)
        throw Unavailable(named + ": directory '" + directory + "' is not writable (" +
                          std::strerror(errno) + ")");
}

void checkDistinctFiles(const std::string& a, const std::string& optionA, const std::string& b,
                        const std::string& optionB) {
    struct stat sa {
    }, sb{};
    // One file under two names (hard links), or two spellings of one name not there yet.
    // Windows' C runtime gives every file inode 0: only the resolved names tell there.
    const bool same = (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
                       sa.st_ino != 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) ||
                      resolvedPath(a) == resolvedPath(b);
    if (same)
        throw UsageError(optionA + " '" + a + "' and " + optionB + " '" + b +
                         "' name the same file");
}

void writePngAtomically(const Frame& frame, const std::string& path) {
    AtomicFile file(path);
    file.write(encodePng(frame));
    throwIfStopRequested("writing the picture");
    file.commit();
}

}  // namespace orvane::app
