// The compositor's tree walk for targets other than a frame (a vector page): every group drawn
// as a group, nothing culled, no pixel written behind Cairo's back, so any Cairo surface takes
// it. The frame's renders and these share one painter, so both draw the same rules.
// Internal to the compositor.
#pragma once

#include <cairo.h>

#include "compositor/internal/image_cache.h"
#include "compositor/pixel_rect.h"
#include "foundation/affine.h"
#include "foundation/layer.h"

namespace orvane::compositing {

// A target's own way of drawing some faded layers (opacity below 1, no mask) instead of
// through a group, when it gives the same picture.
class FadedLayerPainter {
  public:
    virtual ~FadedLayerPainter() = default;
    // True when it drew `layer` at its opacity, `m` the layer's matrix to the target; false
    // leaves the layer to the group. Leaves the context's state as it found it.
    virtual bool paintFaded(cairo_t* cr, const Layer& layer, const Affine& m, double time) = 0;
};

// Draws `root` at `time` onto `cr`. `device` maps the root's parent space (points, y up) to
// the context's user space; `page` is the target's extent there.
void paintTreeLiterally(cairo_t* cr, const Layer& root, double time, const Affine& device,
                        PixelRect page, ImageCache& images,
                        FadedLayerPainter* fadedLayers = nullptr);

}  // namespace orvane::compositing
