// XScreenSaver's command-line conventions for hacks. Where to draw: `-root` on the root window,
// or on the window named by the XSCREENSAVER_WINDOW environment variable when XScreenSaver set
// it; `-window-id ID` on that window; otherwise (or with `-window`, which undoes an earlier
// `-root`) in a window of our own, placed and sized by `-geometry WxH+X+Y`. `-display NAME`
// picks the X display, `-visual NAME` the visual of our own window. `-fps` draws the frame rate
// in a corner (`-no-fps` undoes it); `-delay N` waits at least N microseconds between redraws.
// `-install`, `-noinstall` and `-mono` are accepted and ignored, as other hacks do on TrueColor
// displays. So are the X Toolkit's switches other hacks take: `-fg` and `-bg` (colours: the
// palettes are the show's) and `-xrm` (resources: none read but the desktop's Xft.dpi) with
// their values, and `-pair` (XScreenSaver's two-window demo); `-sync` makes Xlib synchronous,
// and `-name` and `-class` name our own window's class hint. Ours: `-seed N` picks the first scene
// (decimal or 0x-hex, as `orvane run --seed`), and `-max-fps N` caps the redraws a second. Each
// switch comes with one dash or two, and a value may follow as the next argument or after '='.
// Window and visual ids are decimal or 0x-hex.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane {

// The visual `-visual NAME` asks for. Names of visual classes we cannot draw on are refused
// when the switch is read.
struct VisualRequest {
    enum class Kind {
        screenDefault,  // "default", or no -visual
        best,           // "best": the deepest TrueColor visual we can draw on
        trueColor,      // "truecolor", "color": the default one if TrueColor, else the best
        id,             // a visual id
    };
    Kind kind = Kind::screenDefault;
    std::uint32_t id = 0;
    friend bool operator==(const VisualRequest&, const VisualRequest&) = default;
};

struct HackArguments {
    // The window to draw on (XScreenSaver's or one given by id); none: the root window when
    // `root`, otherwise a window of our own.
    std::optional<std::uint32_t> window;
    bool root = false;
    // Empty: the DISPLAY environment variable.
    std::string display;
    // The first scene's seed; none: a fresh random one.
    std::optional<std::uint64_t> seed;
    // At most this many redraws a second (maxFramesPerSecondRange); none: the default.
    std::optional<double> maxFramesPerSecond;
    // At least this long between redraws, in microseconds (hackDelayRange); none: no wait.
    std::optional<std::int64_t> delayMicroseconds;
    // Draw the frame rate in a corner.
    bool showFrameRate = false;
    // Our own window's size and place as X geometry text (empty: none), read by the X11 host
    // with Xlib's own parser before it connects; and its visual.
    std::string geometry;
    VisualRequest visual;
    // -sync: every X request waits for its reply (for debugging).
    bool synchronous = false;
    // -name and -class: our own window's instance and class names; empty: "orvane", "Orvane".
    std::string resourceName, resourceClass;
    // Our own window over the whole screen, without a pointer, ended by any real input as a
    // screen saver (`orvane run --fullscreen` without SDL). No switch: under XScreenSaver
    // the daemon's window is the full-screen one.
    bool fullScreen = false;

    bool ownWindow() const { return !window && !root; }
};

// -delay's bounds in microseconds: up to a second, as -max-fps's lowest rate of 1.
struct DelayRange {
    std::int64_t lowest, highest;
};
inline constexpr DelayRange hackDelayRange{0, 1'000'000};

// True when the arguments (without the program name) ask for the hack rather than a
// subcommand: a switch first and one of the hack's switches among them, or no arguments at
// all with XSCREENSAVER_WINDOW set. (A subcommand comes first; after one, "-root" is a value.)
bool looksLikeHackInvocation(const std::vector<std::string>& arguments,
                             const char* xscreensaverWindow);

// Throws std::invalid_argument with a one-line message for an unknown switch, a missing or
// malformed value, or a visual class we cannot draw on.
HackArguments parseHackArguments(const std::vector<std::string>& arguments,
                                 const char* xscreensaverWindow);

// Seconds between redraws while something moves: -max-fps's interval (its default without
// one) or -delay's, whichever is longer.
double hackDrawInterval(const HackArguments& arguments);

// Decimal or 0x-hex, not zero, at most 32 bits; none otherwise.
std::optional<std::uint32_t> parseWindowId(const std::string& text);

// Decimal or 0x-hex, any unsigned 64-bit value; none otherwise.
std::optional<std::uint64_t> parseSeedValue(const std::string& text);

}  // namespace orvane
