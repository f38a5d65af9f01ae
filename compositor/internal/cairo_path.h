// Builds Cairo paths from our outlines. Internal to the compositor.
#pragma once

#include <cairo.h>

#include "foundation/coordinates.h"
#include "foundation/path.h"

namespace orvane::compositing {

// Replaces the current path with `path` in user space. False (and an empty path) when a
// coordinate is not finite.
bool setPath(cairo_t* cr, const Path& path);

// Replaces the current path with the rectangle, its corners rounded by `cornerRadius`
// (clamped to half the shorter side; a radius of half the side of a square gives a disc).
void setRoundedRect(cairo_t* cr, const Rect& rect, double cornerRadius);

}  // namespace orvane::compositing
