// Axis-aligned boxes in device pixels, used to cull layers and to size groups.
// Internal to the compositor.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "foundation/coordinates.h"

namespace orvane::compositing {

// A half-open box of whole device pixels; empty when x0 >= x1 or y0 >= y1.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool contains(const PixelBox& b) const {
        return b.empty() || (x0 <= b.x0 && y0 <= b.y0 && b.x1 <= x1 && b.y1 <= y1);
    }
    bool overlaps(const PixelBox& b) const {
        return !empty() && !b.empty() && x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1;
    }
    PixelBox intersected(const PixelBox& b) const {
        return {std::max(x0, b.x0), std::max(y0, b.y0), std::min(x1, b.x1), std::min(y1, b.y1)};
    }
    PixelBox united(const PixelBox& b) const {
        if (empty()) return b;
        if (b.empty()) return *this;
        return {std::min(x0, b.x0), std::min(y0, b.y0), std::max(x1, b.x1), std::max(y1, b.y1)};
    }
};

// A box of real device coordinates, grown point by point.
struct DeviceBox {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;

    void add(double x, double y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    bool empty() const { return !(x0 <= x1 && y0 <= y1); }

    // The pixels it touches, widened by `margin` pixels for the rasteriser's curve
    // approximation and fixed-point rounding; clamped far outside any frame.
    PixelBox pixels(int margin) const {
        if (empty()) return {};
        constexpr double limit = 1 << 30;
        auto low = [&](double v) {
            return static_cast<int>(std::clamp(std::floor(v) - margin, -limit, limit));
        };
        auto high = [&](double v) {
            return static_cast<int>(std::clamp(std::ceil(v) + margin, -limit, limit));
        };
        return {low(x0), low(y0), high(x1), high(y1)};
    }
};

// The device box of a rectangle in user space under `m`; empty for an empty rectangle.
inline DeviceBox transformedBox(const cairo_matrix_t& m, double minX, double minY, double maxX,
                                double maxY) {
    DeviceBox box;
    if (!(minX <= maxX && minY <= maxY)) return box;
    const double xs[2] = {minX, maxX}, ys[2] = {minY, maxY};
    for (double x : xs) {
        for (double y : ys) {
            double dx = x, dy = y;
            cairo_matrix_transform_point(&m, &dx, &dy);
            box.add(dx, dy);
        }
    }
    return box;
}

inline DeviceBox transformedBox(const cairo_matrix_t& m, const Rect& r) {
    if (!(r.size.width > 0 && r.size.height > 0)) return {};
    return transformedBox(m, r.minX(), r.minY(), r.maxX(), r.maxY());
}

}  // namespace orvane::compositing
