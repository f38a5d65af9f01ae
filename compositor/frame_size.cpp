/*
 * Converts a size in points to whole device pixels, rounding up, so 100.5 points at scale 1.5 give
 * 151.
 */
#include "compositor/frame_size.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/error.h"

namespace orvane {

PixelSize frameSizeFor(Size points, double scale) {
    const double w = std::ceil(points.width * scale), h = std::ceil(points.height * scale);
    // Negated comparisons also catch NaN, which compares false with everything.
    if (!(w <= maxFrameSidePixels) || !(h <= maxFrameSidePixels)) {
        char message[160];
        std::snprintf(message, sizeof message,
                      "frame of %.0fx%.0f device pixels is too large (at most %d a side)", w, h,
                      maxFrameSidePixels);
        throw InvalidInput(message);
    }
    // After rounding up, 0.3 is already 1, so this catches zero and negative sides.
    if (!(w >= 1 && h >= 1)) return {};
    return {int(w), int(h)};
}

}  // namespace orvane
