/*
 * Turns the command line into a SaverRequest or an error text. The first argument supplies the
 * switch letter and, after a colon, its value; otherwise the second argument is taken as the
 * value. The letter then decides whether a value is forbidden, required or optional, and
 * parseWindow turns it into a nonzero handle.
 */
#include "host/windows/saver_mode.h"

#include <cctype>
#include <charconv>

namespace orvane::windows {

namespace {

// A window handle as Windows prints it for a saver: decimal (hexadecimal with 0x is taken too).
std::optional<std::uintptr_t> parseWindow(const std::string& text) {
    std::uintptr_t value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    int base = 10;
    // The size check leaves a bare "0x" to the decimal parse, which stops at the x and is refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        first += 2;
        base = 16;
    }
    // from_chars reads as far as it can, so end must reach last: "12ab" yields 12 but stops at the
    // a and is refused. Overflow shows up in ec, and zero is refused because it is the null
    // handle.
    const auto [end, ec] = std::from_chars(first, last, value, base);
    if (ec != std::errc() || end != last || first == last || value == 0) return std::nullopt;
    return value;
}

}  // namespace

std::optional<SaverRequest> parseSaverArguments(const std::vector<std::string>& arguments,
                                                std::string& error) {
    if (arguments.empty()) return SaverRequest{};
    const std::string& first = arguments[0];
    if (first.size() < 2 || (first[0] != '/' && first[0] != '-')) {
        error = "unknown argument '" + first + "' (expected /s, /p HWND or /c)";
        return std::nullopt;
    }
    const char letter = char(std::tolower(static_cast<unsigned char>(first[1])));
    // "/p:123" or "/p 123"; "/c" may come with its owner the same ways, or alone.
    std::string value;
    // Counts the arguments consumed: 1 for "/p:123", 2 for "/p 123". Once a handle has been
    // parsed, an argument from this index on is refused.
    std::size_t used = 1;
    if (first.size() > 2) {
        if (first[2] != ':' || first.size() == 3) {
            error = "unknown argument '" + first + "' (expected /s, /p HWND or /c)";
            return std::nullopt;
        }
        value = first.substr(3);
    } else if (arguments.size() > 1) {
        value = arguments[1];
        used = 2;
    }

    SaverRequest request;
    switch (letter) {
        case 's':
            if (first.size() > 2 || arguments.size() > 1) {
                error = "/s takes no value";
                return std::nullopt;
            }
            request.mode = SaverMode::screen;
            return request;
        case 'p':
        case 'c':
            request.mode = letter == 'p' ? SaverMode::preview : SaverMode::settings;
            if (value.empty()) {
                if (letter == 'p') {
                    error = "/p needs the preview's window handle";
                    return std::nullopt;
                }
                return request;
            }
            request.window = parseWindow(value);
            if (!request.window) {
                error = "'" + value + "' is not a window handle";
                return std::nullopt;
            }
            if (arguments.size() > used) {
                error = "unexpected argument '" + arguments[used] + "'";
                return std::nullopt;
            }
            return request;
        default:
            error = "unknown argument '" + first + "' (expected /s, /p HWND or /c)";
            return std::nullopt;
    }
}

}  // namespace orvane::windows
