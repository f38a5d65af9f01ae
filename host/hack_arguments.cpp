#include "host/hack_arguments.h"

#include <charconv>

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

}  // namespace

std::optional<std::uint32_t> parseWindowId(const std::string& text) {
    std::string_view digits = text;
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    std::uint32_t id = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id, base);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || id == 0)
        return std::nullopt;
    return id;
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
        } else {
            throw std::invalid_argument("unknown option '" + argument +
                                        "' (as an XScreenSaver hack orvane takes -root, "
                                        "-window-id ID and -display NAME)");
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
