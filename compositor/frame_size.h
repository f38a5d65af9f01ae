// The one rule that turns a picture's size in points into a frame's size in device pixels,
// shared by the command line (which refuses a bad size up front) and the hosts.
#pragma once

#include "foundation/coordinates.h"

namespace orvane {

// Largest frame side in device pixels: 16384 px keeps one frame (4 bytes a pixel) under 1 GiB.
inline constexpr int maxFrameSidePixels = 16384;

struct PixelSize {
    int width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// `points` times `scale`, each side rounded up; empty when a side comes to less than one pixel.
// orvane::InvalidInput ("frame of WxH device pixels is too large (at most 16384 a side)") when
// a side is beyond maxFrameSidePixels or not a number.
PixelSize frameSizeFor(Size points, double scale);

}  // namespace orvane
