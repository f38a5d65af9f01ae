// XScreenSaver's command-line conventions for hacks: `-root` draws on the root window, or on
// the window named by the XSCREENSAVER_WINDOW environment variable when XScreenSaver set it;
// `-window-id ID` draws on that window; `-display NAME` picks the X display. Ours:
// `-seed N` picks the first scene (decimal or 0x-hex, as `orvane run --seed`), and
// `-max-fps N` caps the redraws a second (orvane.xml offers it as a slider). Each switch
// comes with one dash or two, and a value may follow as the next argument or after '='.
// Window ids are decimal or 0x-hex.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane {

struct HackArguments {
    // The window to draw on; none means the screen's root window.
    std::optional<std::uint32_t> window;
    // Empty: the DISPLAY environment variable.
    std::string display;
    // The first scene's seed; none: a fresh random one.
    std::optional<std::uint64_t> seed;
    // At most this many redraws a second (maxFramesPerSecondRange); none: the default.
    std::optional<double> maxFramesPerSecond;
};

// True when the arguments (without the program name) ask for the hack rather than a
// subcommand: one of XScreenSaver's switches first (after a subcommand, "-root" is a value),
// or no arguments at all with XSCREENSAVER_WINDOW set.
bool looksLikeHackInvocation(const std::vector<std::string>& arguments,
                             const char* xscreensaverWindow);

// Throws std::invalid_argument with a one-line message for an unknown switch, a missing or
// malformed window id.
HackArguments parseHackArguments(const std::vector<std::string>& arguments,
                                 const char* xscreensaverWindow);

// Decimal or 0x-hex, not zero, at most 32 bits; none otherwise.
std::optional<std::uint32_t> parseWindowId(const std::string& text);

// Decimal or 0x-hex, any unsigned 64-bit value; none otherwise.
std::optional<std::uint64_t> parseSeedValue(const std::string& text);

}  // namespace orvane
