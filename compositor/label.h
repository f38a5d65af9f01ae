// One line of text drawn into a rendered frame, for contact sheets and other annotated
// pictures. Kept here so that only the compositor talks to Cairo.
#pragma once

#include <string_view>

#include "compositor/frame.h"
#include "foundation/color.h"

namespace orvane {

// Draws `text` centred on `centerX` with its baseline at `baselineY` (device pixels, y down
// from the top) in a sans-serif face of `sizePixels`, shrunk as needed to fit `maxWidthPixels`.
void drawLabel(Frame& frame, std::string_view text, double centerX, double baselineY,
               double sizePixels, double maxWidthPixels, Color color);

}  // namespace orvane
