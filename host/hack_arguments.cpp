/*
 * Turns the hack's command line, plus the window id from the environment, into one HackArguments
 * value. The parse is a single pass from left to right in which later switches overwrite earlier
 * ones, and the environment is weighed only after it, once the final choice of root or window is
 * known. The small parsers return an empty optional for text they refuse and the main loop words
 * the error, except for visuals, whose parser throws by itself. The check for a hack invocation
 * splits switches with the same helper as the parse, so both accept the same one-dash and two-dash
 * forms.
 */
#include "host/hack_arguments.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "host/frame_rate_cap.h"
#include "host/plain_decimal.h"

namespace orvane {

namespace {

// "-root", "--root" -> "root"; anything else unchanged with an empty result.
std::string switchName(const std::string& argument) {
    // A lone "-" or "--" fails both length and dash tests and gives the empty name, which the
    // parse then refuses as an unknown option.
    if (argument.size() > 2 && argument.compare(0, 2, "--") == 0) return argument.substr(2);
    if (argument.size() > 1 && argument[0] == '-' && argument[1] != '-') return argument.substr(1);
    return {};
}

// Every switch the hack takes, so that any of them first means the hack.
bool isHackSwitch(std::string name) {
    // Without an '=' find returns npos, so min keeps the whole name; "seed=5" is cut to "seed".
    name.resize(std::min(name.size(), name.find('=')));
    // Keep this list in step with the branches of parseHackArguments: a switch handled there but
    // absent here is not recognised when it is the only one given.
    static const char* const names[] = {
        "root",      "window", "window-id", "display", "geometry", "visual", "install",
        "noinstall", "mono",   "fps",       "no-fps",  "delay",    "seed",   "max-fps",
        "xrm",       "fg",     "bg",        "sync",    "pair",     "name",   "class"};
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* known) { return name == known; });
}

// Decimal or 0x-hex digits, the whole text.
template <typename Unsigned>
std::optional<Unsigned> parseUnsigned(const std::string& text) {
    std::string_view digits = text;
    int base = 10;
    // A bare "0x" is too short for this test, so it is read as decimal, stops at the 'x' and is
    // refused below.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    Unsigned value = 0;
    // from_chars takes no "0x" prefix itself, hence the stripping above, and for an unsigned type
    // it takes no sign. "0x1F" gives 31; "12a" leaves end short of the text's end, and a number
    // too large for the type sets ec, so both are refused.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// Any plain decimal within the range; nothing strtod would add (spaces, '+', hex).
std::optional<double> parseFramesPerSecond(const std::string& text) {
    const std::optional<double> value = parsePlainDecimal(text);
    // The range test is negated as a whole so that a NaN, which fails both comparisons, would be
    // refused too.
    if (!value ||
        !(*value >= maxFramesPerSecondRange.lowest && *value <= maxFramesPerSecondRange.highest))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> parseDelay(const std::string& text) {
    std::int64_t value = 0;
    // Only decimal is read here, so "0x10" stops at the 'x' and fails. The type is signed, so "-5"
    // does parse and it is the lower bound that refuses it.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        value < hackDelayRange.lowest || value > hackDelayRange.highest)
        return std::nullopt;
    return value;
}

std::string lowercase(std::string text) {
    // tolower is undefined for negative values other than EOF, which a plain char can hold for
    // bytes above 127.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// XScreenSaver's visual names. The classes other than TrueColor (and monochrome or grey
// pictures) are refused here: whatever the display offers, we would not draw on them.
VisualRequest parseVisual(const std::string& text) {
    const std::string name = lowercase(text);
    if (name == "default") return {};
    if (name == "best") return {VisualRequest::Kind::best};
    if (name == "truecolor" || name == "color") return {VisualRequest::Kind::trueColor};
    for (const char* other : {"mono", "monochrome", "gray", "grey", "staticgray", "staticcolor",
                              "grayscale", "greyscale", "pseudocolor", "directcolor"})
        if (name == other)
            throw std::invalid_argument("-visual " + text +
                                        " names a visual orvane cannot draw on: it draws only "
                                        "on TrueColor visuals of depth 15, 16, 24 or 30");
    // Reached only when no name matched. Zero is not taken as an id and falls through to the
    // error.
    if (const std::optional<std::uint32_t> id = parseUnsigned<std::uint32_t>(text); id && *id)
        return {VisualRequest::Kind::id, *id};
    throw std::invalid_argument(
        "-visual needs default, best, truecolor, color or a visual id, got '" + text + "'");
}

}  // namespace

double hackDrawInterval(const HackArguments& arguments) {
    // Plain Xlib tells no refresh rate (and Xvfb or a nested server has none).
    const double capped = drawIntervalFor(arguments.maxFramesPerSecond, std::nullopt);
    // Both are in seconds. With a cap of 20 and a delay of 100000 the interval is max(0.05, 0.1) =
    // 0.1; with neither it is 1/60.
    return std::max(capped, double(arguments.delayMicroseconds.value_or(0)) / 1e6);
}

std::optional<std::uint32_t> parseWindowId(const std::string& text) {
    const std::optional<std::uint32_t> id = parseUnsigned<std::uint32_t>(text);
    // An empty optional compares unequal to 0, so text that failed to parse passes on to the
    // return below and stays empty.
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
    // One known switch anywhere is enough, so "-bogus -root" counts as the hack and the parse then
    // reports the bad option.
    for (const std::string& argument : arguments)
        if (isHackSwitch(switchName(argument))) return true;
    return false;
}

HackArguments parseHackArguments(const std::vector<std::string>& arguments,
                                 const char* xscreensaverWindow) {
    HackArguments result;
    std::optional<std::uint32_t> explicitWindow;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string name = switchName(argument);
        std::optional<std::string> value;
        // Only the first '=' splits, so "-xrm=a=b" has the value "a=b". "-display=" has an empty
        // value, which differs from having none: the next argument is not taken.
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        // Moves the loop index past a value taken from the next argument, so a branch must call it
        // at most once. That argument is taken even if it starts with a dash: "-display -root"
        // sets the display to "-root".
        auto takeValue = [&]() -> std::string {
            if (value) return *value;
            if (i + 1 >= arguments.size()) throw std::invalid_argument(argument + " needs a value");
            return arguments[++i];
        };
        // Switches that take no value.
        if (!value && (name == "root" || name == "window")) {
            // With a value attached, as in "-root=1", this and the other valueless switches match
            // no branch and end as unknown options.
            result.root = name == "root";  // the later one wins, as in XScreenSaver
        } else if (!value && (name == "fps" || name == "no-fps")) {
            result.showFrameRate = name == "fps";
        } else if (!value && (name == "install" || name == "noinstall" || name == "mono")) {
            // A colormap of our own or a monochrome picture: nothing to do on TrueColor.
        } else if (!value && name == "pair") {
            // XScreenSaver's demo of two windows side by side: each is a run of its own.
        } else if (!value && name == "sync") {
            result.synchronous = true;
        } else if (name == "fg" || name == "bg" || name == "xrm") {
            // The value must still be consumed, or the "red" of "-fg red" would be read as the
            // next option and refused.
            takeValue();  // colours and resources the show has no use for
        } else if (name == "name") {
            result.resourceName = takeValue();
        } else if (name == "class") {
            result.resourceClass = takeValue();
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
            // Tests whether a seed was parsed, not its value, so a seed of 0 is accepted.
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
        } else if (name == "delay") {
            const std::string text = takeValue();
            result.delayMicroseconds = parseDelay(text);
            if (!result.delayMicroseconds)
                throw std::invalid_argument(
                    "-delay needs whole microseconds from 0 to 1000000, got '" + text + "'");
        } else if (name == "geometry") {
            result.geometry = takeValue();
            // An empty geometry in the result means none was given, so an explicit empty one is
            // refused here; other text is passed on unchecked.
            if (result.geometry.empty())
                throw std::invalid_argument(
                    "-geometry needs WIDTHxHEIGHT+X+Y in pixels (sides 1 to 16384), got ''");
        } else if (name == "visual") {
            result.visual = parseVisual(takeValue());
        } else {
            throw std::invalid_argument(
                "unknown option '" + argument +
                "' (as an XScreenSaver hack orvane takes -root, -window, -window-id ID, "
                "-display NAME, -geometry WxH+X+Y, -visual NAME, -fps, -delay N, -install, "
                "-mono, -seed N and -max-fps N, and the X Toolkit's -xrm, -fg, -bg, -sync, "
                "-pair, -name and -class)");
        }
    }

    // An id given by switch wins whatever its position, and the environment's value is then not
    // even parsed. Otherwise the environment counts only if root is still set after the whole pass
    // or there were no arguments: "-root -window" or "-fps" alone leaves it unused.
    if (explicitWindow) {
        result.window = explicitWindow;
    } else if (xscreensaverWindow && *xscreensaverWindow && (result.root || arguments.empty())) {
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
