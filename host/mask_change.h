// Where a growing or shrinking mask changes a layer's picture. A reveal moves only its
// mask's edge each frame; the pixels well inside both the old and the new shape show the
// layer in both pictures, those well outside show what lies beneath in both. So only a band
// along the edges needs drawing again, not the whole layer.
#pragma once

#include <optional>
#include <vector>

#include "compositor/pixel_rect.h"
#include "foundation/affine.h"
#include "foundation/layer.h"

namespace orvane {

// The device shape of a mask whose coverage can be followed: one opaque, unmasked layer with
// nothing in it but its background, upright on the device. A box, its corners rounded or
// not, or a disc (a square rounded into a circle and scaled alike both ways).
struct MaskShape {
    Extent box;           // its bounds, device pixels
    Extent surelyInside;  // a box it covers whole; empty for a disc
    bool disc = false;
    Point centre;  // disc only
    double radius = 0;
    friend bool operator==(const MaskShape&, const MaskShape&) = default;
};

// The shape of `mask` drawn under `parent` (the masked layer's matrix) at `time`; none when
// it is not one of those.
std::optional<MaskShape> maskShapeOf(const Layer& mask, const Affine& parent, double time);

// Rectangles inside `limit` holding every pixel whose coverage may differ between the two
// shapes, widened by the rasteriser's spill. Disjoint; a handful at most.
std::vector<PixelRect> coverageChange(const MaskShape& before, const MaskShape& after,
                                      const PixelRect& limit);

// True when the shape covers every pixel of `box` whole, so that a layer drawn only there
// looks the same through it as without it.
bool coversWhole(const MaskShape& shape, const PixelRect& box);

// Rectangles inside `limit` holding every pixel the shape may not cover whole: where putting
// on or taking off the mask can change the picture of a layer drawn only within `limit`.
// Disjoint; four at most.
std::vector<PixelRect> uncoveredBy(const MaskShape& shape, const PixelRect& limit);

}  // namespace orvane
