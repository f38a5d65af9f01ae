// One line of text drawn into a rendered frame, for contact sheets and other annotated
// pictures, and captions over a live picture. Kept here so that only the compositor talks to
// Cairo.
#pragma once

#include <string_view>

#include "compositor/frame.h"
#include "compositor/pixel_rect.h"
#include "foundation/color.h"

namespace orvane {

// Draws `text` centred on `centerX` with its baseline at `baselineY` (device pixels, y down
// from the top) in a sans-serif face of `sizePixels`, shrunk as needed to fit `maxWidthPixels`.
void drawLabel(Frame& frame, std::string_view text, double centerX, double baselineY,
               double sizePixels, double maxWidthPixels, Color color);

// Draws `text` left-aligned on a plate that fills `box` (device pixels, y down), the plate in
// `plateColor` over what is there, the text in `textColor` sized to the box's height and
// shrunk to fit its width. Nothing outside the box changes, so a host may upload just it.
void drawCaption(Frame& frame, std::string_view text, PixelRect box, Color textColor,
                 Color plateColor);

}  // namespace orvane
