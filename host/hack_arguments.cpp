#include "host/hack_arguments.h"

#include <charconv>
#include <string_view>

#include "host/frame_rate_cap.h"

namespace orvane {

namespace {

// "-root", "--root" -> "root"; anything else unchanged with an empty result.
std::string switchName(const std::string& argument) {
    if (argument.size() > 2 && argument.compare(0, 2, "--") == 0) return argument.substr(2);
    if (argument.size() > 1 && argument[0] == '-' && argument[1] != '-') return argument.substr(1);
    return {};
}

bool isHackSwitch(const std::string& name) {
    return name == "root" || name == "window-id" || name.rfind("window-id=", 0) == 0;
}

// Decimal or 0x-hex digits, the whole text.
template <typename Unsigned>
std::optional<Unsigned> parseUnsigned(const std::string& text) {
    std::string_view digits = text;
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    Unsigned value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::optional<double> parseFramesPerSecond(const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !(value >= maxFramesPerSecondRange.lowest && value <= maxFramesPerSecondRange.highest))
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::uint32_t> parseWindowId(const std::string& text) {
    const std::optional<std::uint32_t> id = parseUnsigned<std::uint32_t>(text);
    if (id == 0u) return std::nullopt;
    return id;
}

std::optional<std::uint64_t> parseSeedValue(const std::string& text) {
    return parseUnsigned<std::uint64_t>(text);
}

bool looksLikeHackInvocation(const std::vector<std::string>& arguments,
                             const char* xscreensaverWindow) {
    if (arguments.empty()) return xscreensaverWindow && *xscreensaverWindow;
    // A subcommand comes first; after one, "-root" is a value (`still --out -root`).
    if (switchName(arguments.front()).empty()) return false;
    for (const std::string& argument : arguments)
        if (isHackSwitch(switchName(argument))) return true;
    return false;
}

HackArguments parseHackArguments(const std::vector<std::string>& arguments,
                                 const char* xscreensaverWindow) {
    HackArguments result;
    bool root = false;
    std::optional<std::uint32_t> explicitWindow;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string name = switchName(argument);
        std::optional<std::string> value;
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        auto takeValue = [&]() -> std::string {
            if (value) return *value;
            if (i + 1 >= arguments.size()) throw std::invalid_argument(argument + " needs a value");
            return arguments[++i];
        };
        if (name == "root" && !value) {
            root = true;
        } else if (name == "window-id") {
            const std::string text = takeValue();
            explicitWindow = parseWindowId(text);
            if (!explicitWindow)
                throw std::invalid_argument(
                    "-window-id needs an X window id in decimal or 0x-hex, got '" + text + "'");
        } else if (name == "display") {
            result.display = takeValue();
        } else if (name == "seed") {
            const std::string text = takeValue();
            result.seed = parseSeedValue(text);
            if (!result.seed)
                throw std::invalid_argument(
                    "-seed needs an unsigned 64-bit number in decimal or 0x-hex, got '" + text +
                    "'");
        } else if (name == "max-fps") {
            const std::string text = takeValue();
            result.maxFramesPerSecond = parseFramesPerSecond(text);
            if (!result.maxFramesPerSecond)
                throw std::invalid_argument("-max-fps needs a number from 1 to 1000, got '" + text +
                                            "'");
        } else {
            throw std::invalid_argument("unknown option '" + argument +
                                        "' (as an XScreenSaver hack orvane takes -root, "
                                        "-window-id ID, -display NAME, -seed N and -max-fps N)");
        }
    }

    if (explicitWindow) {
        result.window = explicitWindow;
    } else if (xscreensaverWindow && *xscreensaverWindow && (root || arguments.empty())) {
        result.window = parseWindowId(xscreensaverWindow);
        if (!result.window)
            throw std::invalid_argument(
                std::string(
                    "XSCREENSAVER_WINDOW must be an X window id in decimal or 0x-hex, got '") +
                xscreensaverWindow + "'");
    }
    return result;
}

}  // namespace orvane
