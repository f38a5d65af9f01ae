// X's geometry string for a window of our own (`-geometry`), in X pixels: "WxH", "+X+Y" or
// both, read by Xlib's XParseGeometry as every X program reads it.
#pragma once

#include <optional>
#include <string>

namespace orvane {

// A negative offset is from the screen's right or bottom edge to the window's.
struct WindowGeometry {
    std::optional<int> width, height;
    std::optional<int> x, y;
    bool xFromRight = false, yFromBottom = false;
    friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

// -geometry's largest side: the largest frame the compositor draws.
inline constexpr int largestWindowSide = 16384;

// "WxH", "WxH+X+Y", "+X+Y" (a leading '=' allowed, offsets signed), sides 1 to
// largestWindowSide; none otherwise. XParseGeometry also takes a width or an offset alone, a
// sign on a number and numbers past int; those are refused, as a size needs both sides and a
// place both offsets.
std::optional<WindowGeometry> parseWindowGeometry(const std::string& text);

// The same, throwing InvalidInput with a one-line message for text it refuses.
WindowGeometry windowGeometryOf(const std::string& text);

}  // namespace orvane
