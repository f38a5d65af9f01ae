// What the painter and its helpers ask of a layer before drawing it: where it lands in device
// pixels and what it paints. Internal to the compositor.
#pragma once

#include <cairo.h>

#include <cmath>
#include <optional>

#include "compositor/pixel_rect.h"
#include "foundation/layer.h"

namespace orvane::compositing {

// Affine keeps Cairo's layout and arithmetic, so this is a copy, not a conversion.
inline cairo_matrix_t cairoMatrix(const Affine& m) {
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
    return matrix;
}

// The layer's transform from its own coordinates to device pixels, or none when the layer
// cannot show (a zero or non-finite scale, a non-finite value anywhere). Invertibility is
// checked by Cairo itself, so a returned matrix never puts the context in error.
inline std::optional<Affine> layerMatrix(const Layer& layer, const Affine& parent, double t) {
    const Affine m = layer.transformAt(t, parent);
    if (!m.isFinite()) return std::nullopt;
    cairo_matrix_t inverse = cairoMatrix(m);
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    for (double v : {inverse.xx, inverse.yx, inverse.xy, inverse.yy, inverse.x0, inverse.y0})
        if (!std::isfinite(v)) return std::nullopt;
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
