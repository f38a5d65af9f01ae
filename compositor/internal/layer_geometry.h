// The layer facts (layer_facts.h) with the one conversion the Cairo targets need. Internal to
// the compositor.
#pragma once

#include <cairo.h>

#include "compositor/internal/layer_facts.h"

namespace orvane::compositing {

// Affine keeps Cairo's layout and arithmetic, so this is a copy, not a conversion.
inline cairo_matrix_t cairoMatrix(const Affine& m) {
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
    return matrix;
}

}  // namespace orvane::compositing
