// An affine map of the plane, in the layout and arithmetic of Cairo's matrices:
//   x' = xx x + xy y + x0,   y' = yx x + yy y + y0.
// Each step (translated, rotated, scaled) acts in the map's input space, so it applies before
// the map, the way a drawing context's transform stack works. Every step uses exactly the
// products and sums, in the order, that Cairo's matrix functions use: a map built here and
// one built by the rasteriser agree to the last bit, and every walker of the layer tree
// (painter, damage tracker) gets the same numbers.
#pragma once

#include <cmath>

#include "foundation/coordinates.h"
#include "foundation/trigonometry.h"

namespace orvane {

struct Affine {
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;

    // `first`, then `then` (Cairo's cairo_matrix_multiply(result, first, then)).
    static constexpr Affine product(const Affine& first, const Affine& then) {
        return {first.xx * then.xx + first.yx * then.xy,
                first.xx * then.yx + first.yx * then.yy,
                first.xy * then.xx + first.yy * then.xy,
                first.xy * then.yx + first.yy * then.yy,
                first.x0 * then.xx + first.y0 * then.xy + then.x0,
                first.x0 * then.yx + first.y0 * then.yy + then.y0};
    }

    constexpr Affine translated(double dx, double dy) const {
        return product({1, 0, 0, 1, dx, dy}, *this);
    }
    // Positive angles turn +x toward +y. The sine and cosine are the exact ones, not the C
    // library's that Cairo's own rotate takes, so maps are turned here and handed to Cairo.
    Affine rotated(double radians) const {
        const SineCosine turn = exactSinCos(radians);
        return product({turn.cos, turn.sin, -turn.sin, turn.cos, 0, 0}, *this);
    }
    constexpr Affine scaled(double sx, double sy) const {
        return product({sx, 0, 0, sy, 0, 0}, *this);
    }

    constexpr Point apply(Point p) const {
        return {xx * p.x + xy * p.y + x0, yx * p.x + yy * p.y + y0};
    }
    // The box of the extent's four mapped corners; empty stays empty.
    constexpr Extent applyToBox(const Extent& e) const {
        Extent out;
        if (e.empty()) return out;
        for (double x : {e.minX, e.maxX})
            for (double y : {e.minY, e.maxY}) out.add(apply(Point{x, y}));
        return out;
    }

    bool isFinite() const {
        return std::isfinite(xx) && std::isfinite(yx) && std::isfinite(xy) && std::isfinite(yy) &&
               std::isfinite(x0) && std::isfinite(y0);
    }

    friend constexpr bool operator==(const Affine&, const Affine&) = default;
};

}  // namespace orvane
