// A layer tree as it shows at a media time, as nested JSON: for looking at what the
// compositor was asked to draw. Per layer, in this order: name, bounds [x,y,w,h],
// position [x,y], anchor [x,y], rotation, scale [sx,sy], opacity, background (null or
// [r,g,b,a]), cornerRadius, masksToBounds, fill (shape layers only: null or [r,g,b,a]),
// mask (null or a layer), sublayers (bottom to top). Rotation and scale are the presented
// values; the rest are model values. Numbers in their shortest round-trip form; a value that
// is not finite prints as null.
#pragma once

#include <string>

#include "foundation/layer.h"

namespace orvane {

std::string presentationTreeJson(const Layer& root, double time);

}  // namespace orvane
