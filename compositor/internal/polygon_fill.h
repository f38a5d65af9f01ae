// Polygons filled straight into the frame with a grained colour, for art drawn turned.
//
// A turned shape is drawn afresh every frame of its turn. Cairo's scan converter samples 15
// rows per pixel row, and at these sizes that was a fifth of a live show's drawing. This
// filler works a pixel row at a time with exact areas (each edge leaves its covered area
// in the cells it crosses, and runs between them are whole), so its cost follows the rows and
// the edges, not the pixels. Its soft edges differ from Cairo's by a few levels (Cairo
// rounds coverage to its sample rows); inside, a pixel is the tile's, exactly as Cairo copies
// it. Internal to the compositor.
#pragma once

#include <span>
#include <vector>

#include "compositor/frame.h"
#include "compositor/internal/grain_fold.h"
#include "compositor/pixel_rect.h"
#include "foundation/coordinates.h"

namespace orvane::compositing {

// Fills the closed polygons (device pixels, y down; the non-zero rule) with `tile` repeated
// from device pixel (originX, originY), cut to `clip`: a pixel the polygons cover whole takes
// the tile's pixel, one they cover in part is blended toward it by the covered area. What a
// pixel gets does not depend on `clip`, so a region comes out as in a full frame.
void fillPolygons(std::span<const std::vector<Point>> polygons, const GrainedTile& tile,
                  int originX, int originY, Frame& frame, PixelRect clip);

}  // namespace orvane::compositing
