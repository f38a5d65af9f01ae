// What the plan and the painter ask of a layer before drawing it: whether it can show, where
// it lands in device pixels and what it paints. Free of Cairo, so that every target (the
// browser's display list too) decides with the same rules. Internal to the compositor.
#pragma once

#include <cmath>
#include <optional>

#include "compositor/pixel_rect.h"
#include "foundation/layer.h"

namespace orvane::compositing {

// Whether `m` inverts to finite values, worked out as cairo_matrix_invert works it out (its
// shortcut for an upright map, else the adjugate scaled by 1 / determinant), so a matrix
// that passes never puts a Cairo context in error.
inline bool invertsFinitely(const Affine& m) {
    Affine inverse;
    if (m.xy == 0 && m.yx == 0) {
        inverse = {m.xx, m.yx, m.xy, m.yy, -m.x0, -m.y0};
        if (m.xx != 1) {
            if (m.xx == 0) return false;
            inverse.xx = 1 / m.xx;
            inverse.x0 *= inverse.xx;
        }
        if (m.yy != 1) {
            if (m.yy == 0) return false;
            inverse.yy = 1 / m.yy;
            inverse.y0 *= inverse.yy;
        }
    } else {
        const double det = m.xx * m.yy - m.yx * m.xy;
        if (!std::isfinite(det) || det == 0) return false;
        const double s = 1 / det;
        inverse = {m.yy * s,
                   -m.yx * s,
                   -m.xy * s,
                   m.xx * s,
                   (m.xy * m.y0 - m.yy * m.x0) * s,
                   (m.yx * m.x0 - m.xx * m.y0) * s};
    }
    return inverse.isFinite();
}

// The layer's transform from its own coordinates to device pixels, or none when the layer
// cannot show (a zero or non-finite scale, a non-finite value anywhere).
inline std::optional<Affine> layerMatrix(const Layer& layer, const Affine& parent, double t) {
    const Affine m = layer.transformAt(t, parent);
    if (!m.isFinite() || !invertsFinitely(m)) return std::nullopt;
    return m;
}

inline bool hasArea(const Rect& r) { return r.size.width > 0 && r.size.height > 0; }

// The device box of a layer's bounds under `m`; empty when the bounds have no area.
inline Extent boundsBox(const Affine& m, const Rect& bounds) {
    return hasArea(bounds) ? m.applyToBox(Extent::of(bounds)) : Extent{};
}

inline bool isShown(const Layer& layer) { return layer.opacity > 0; }  // false for NaN too

// Drawn through a group of its own (a separate surface), not straight onto its parent's.
inline bool isGrouped(const Layer& layer) { return layer.opacity < 1 || layer.mask; }

inline bool paintsBackground(const Layer& layer) {
    return layer.backgroundColor && layer.backgroundColor->alpha > 0 && hasArea(layer.bounds);
}

// The pixels an unrotated box covers completely, whatever the rasteriser's rounding: Cairo's
// 24.8 fixed point never moves an edge past the whole pixel beyond it. Empty for a turned map.
inline PixelRect interiorPixels(const Affine& m, const Rect& bounds) {
    if (m.xy != 0 || m.yx != 0 || !hasArea(bounds)) return {};
    return PixelRect::inside(boundsBox(m, bounds), 0);
}

}  // namespace orvane::compositing
