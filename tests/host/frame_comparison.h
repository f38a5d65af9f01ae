// Whether a frame redrawn piece by piece shows the same picture as a full render.
//
// Cairo rasterises a shape that a redraw rectangle's edge cuts through a few levels
// differently from the shape drawn whole (measured: at most 11 levels, on edge pixels that
// build up between full redraws to a few dozen in a 200 x 120 frame), so exact equality is
// too strict; a stale or missing redraw leaves whole ink differences (tens to hundreds of
// levels).
#pragma once

#include <cstdlib>
#include <string>

#include "compositor/frame.h"

namespace orvane::testing {

// Empty when the pictures agree; otherwise what differs.
inline std::string pictureDifference(const Frame& got, const Frame& want) {
    constexpr int mostLevels = 24;
    const std::size_t mostPixels = want.pixels().size() / 100;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < want.pixels().size(); ++i) {
        const std::uint32_t a = got.pixels()[i], b = want.pixels()[i];
        if (a == b) continue;
        ++differing;
        for (int shift = 0; shift < 32; shift += 8) {
            const int levels = std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
            if (levels > mostLevels)
                return "pixel " + std::to_string(int(i) % want.width()) + "," +
                       std::to_string(int(i) / want.width()) + " is off by " +
                       std::to_string(levels) + " levels";
        }
    }
    if (differing > mostPixels) return std::to_string(differing) + " pixels differ";
    return {};
}

}  // namespace orvane::testing
