// A rectangle of whole device pixels: top-left origin, y down; empty when a side is not
// positive. The one pixel rectangle of the compositor, the damage tracker and the hosts
// (which upload x, y, width, height as they are).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "foundation/coordinates.h"

namespace orvane {

// How far Cairo's drawing of a shape can reach beyond the shape's exact box: it approximates
// arcs to 0.1 px and rounds to 1/256 px, and antialiasing touches the next pixel; never two.
inline constexpr int rasterSpillPixels = 2;

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    // From half-open edges.
    static constexpr PixelRect fromEdges(int left, int top, int right, int bottom) {
        return {left, top, right - left, bottom - top};
    }
    // The pixels an extent of device coordinates touches, widened by `margin` pixels; none
    // for an empty extent. Edges are clamped to +-2^29, far outside any frame, so every
    // width and edge fits an int.
    static PixelRect covering(const Extent& e, int margin) {
        if (e.empty()) return {};
        constexpr double limit = 1 << 29;
        auto low = [&](double v) { return int(std::clamp(std::floor(v) - margin, -limit, limit)); };
        auto high = [&](double v) { return int(std::clamp(std::ceil(v) + margin, -limit, limit)); };
        return fromEdges(low(e.minX), low(e.minY), high(e.maxX), high(e.maxY));
    }

    // The pixels wholly inside an extent, less `margin` pixels on each side; none when there
    // are none. Clamped as covering() is.
    static PixelRect inside(const Extent& e, int margin) {
        if (e.empty()) return {};
        constexpr double limit = 1 << 29;
        auto low = [&](double v) { return int(std::clamp(std::ceil(v) + margin, -limit, limit)); };
        auto high = [&](double v) {
            return int(std::clamp(std::floor(v) - margin, -limit, limit));
        };
        const PixelRect r = fromEdges(low(e.minX), low(e.minY), high(e.maxX), high(e.maxY));
        return r.empty() ? PixelRect{} : r;
    }

    constexpr int right() const { return x + width; }
    constexpr int bottom() const { return y + height; }
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    constexpr std::int64_t area() const { return empty() ? 0 : std::int64_t(width) * height; }

    constexpr bool contains(const PixelRect& r) const {
        return r.empty() ||
               (x <= r.x && y <= r.y && r.right() <= right() && r.bottom() <= bottom());
    }
    constexpr bool overlaps(const PixelRect& r) const {
        return !empty() && !r.empty() && x < r.right() && r.x < right() && y < r.bottom() &&
               r.y < bottom();
    }
    // Empty results are all {}.
    constexpr PixelRect intersected(const PixelRect& r) const {
        const PixelRect both =
            fromEdges(std::max(x, r.x), std::max(y, r.y), std::min(right(), r.right()),
                      std::min(bottom(), r.bottom()));
        return both.empty() ? PixelRect{} : both;
    }
    // The smallest rectangle holding both.
    constexpr PixelRect united(const PixelRect& r) const {
        if (empty()) return r;
        if (r.empty()) return *this;
        return fromEdges(std::min(x, r.x), std::min(y, r.y), std::max(right(), r.right()),
                         std::max(bottom(), r.bottom()));
    }

    // Calls `part` with each piece of this rectangle outside `hole`: up to four disjoint
    // strips (above, below, left, right of it), or the whole when they do not overlap.
    template <class Part>
    void forEachPartOutside(const PixelRect& hole, Part&& part) const {
        if (!overlaps(hole)) {
            if (!empty()) part(*this);
            return;
        }
        const PixelRect in = intersected(hole);
        for (const PixelRect& strip :
             {fromEdges(x, y, right(), in.y), fromEdges(x, in.bottom(), right(), bottom()),
              fromEdges(x, in.y, in.x, in.bottom()),
              fromEdges(in.right(), in.y, right(), in.bottom())})
            if (!strip.empty()) part(strip);
    }

    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace orvane
