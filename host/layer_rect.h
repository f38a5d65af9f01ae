// Where a rectangle of a presented frame lies in a layer of the platform's default geometry.
// A frame counts device pixels with y down from its top-left corner; a layer counts points
// with y up from its lower-left corner. The frame's top-left pixel sits at the layer's
// top-left corner, as in every host, so a frame a fraction of a point taller than the layer
// (its size is rounded up to whole pixels) overhangs the bottom edge, not the top.
#pragma once

#include "compositor/frame.h"
#include "foundation/coordinates.h"

namespace orvane {

// `scale`: device pixels per point (positive); `layerHeight`: the layer's height in points.
Rect layerRectOf(const PixelRect& pixels, double scale, double layerHeight);

}  // namespace orvane
