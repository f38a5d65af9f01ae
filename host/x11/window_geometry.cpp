#include "host/x11/window_geometry.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cctype>

#include "foundation/error.h"

namespace orvane {

namespace {

// What XParseGeometry reads more loosely than a geometry string is written: a sign right
// after 'x' or another sign ("800x-600", "+-5+3"), and more digits than any side or offset
// needs (it does not check for overflow).
bool isWrittenPlainly(const std::string& text) {
    std::size_t digits = 0;
    char before = '\0';
    for (const char c : text) {
        const bool sign = c == '+' || c == '-';
        if (sign && (before == '+' || before == '-' || before == 'x' || before == 'X'))
            return false;
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits = c == '0' && digits == 0 ? 0 : digits + 1;  // leading zeros add nothing
            if (digits > 5) return false;
        } else {
            digits = 0;
        }
        before = c;
    }
    return true;
}

}  // namespace

std::optional<WindowGeometry> parseWindowGeometry(const std::string& text) {
    // X coordinates are 16-bit; a window may start anywhere on a screen that large.
    constexpr int largestOffset = 32767;
    if (!isWrittenPlainly(text)) return std::nullopt;
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
    const int found = XParseGeometry(text.c_str(), &x, &y, &width, &height);
    const bool size = found & (WidthValue | HeightValue);
    const bool place = found & (XValue | YValue);
    if (!size && !place) return std::nullopt;
    if (size && (found & (WidthValue | HeightValue)) != (WidthValue | HeightValue))
        return std::nullopt;
    if (place && (found & (XValue | YValue)) != (XValue | YValue)) return std::nullopt;

    WindowGeometry geometry;
    if (size) {
        if (width < 1 || height < 1 || width > unsigned(largestWindowSide) ||
            height > unsigned(largestWindowSide))
            return std::nullopt;
        geometry.width = int(width), geometry.height = int(height);
    }
    if (place) {
        // XParseGeometry gives "-5" as -5 with XNegative; we keep the distance and the edge.
        geometry.xFromRight = found & XNegative;
        geometry.yFromBottom = found & YNegative;
        const int fromLeft = geometry.xFromRight ? -x : x, fromTop = geometry.yFromBottom ? -y : y;
        if (fromLeft < 0 || fromTop < 0 || fromLeft > largestOffset || fromTop > largestOffset)
            return std::nullopt;
        geometry.x = fromLeft, geometry.y = fromTop;
    }
    return geometry;
}

WindowGeometry windowGeometryOf(const std::string& text) {
    const std::optional<WindowGeometry> geometry = parseWindowGeometry(text);
    if (!geometry)
        throw InvalidInput("-geometry needs WIDTHxHEIGHT+X+Y in pixels (sides 1 to 16384), got '" +
                           text + "'");
    return *geometry;
}

}  // namespace orvane
