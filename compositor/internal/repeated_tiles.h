// A faded layer whose sublayers are tiles of one image laid edge to edge on a full grid (the
// grain) drawn as one repeating image pattern over the grid's rectangle at the layer's
// opacity. The same picture as the group of tiles - every point lies under exactly one tile -
// but a vector file then holds the image and one filled rectangle instead of a group of
// copies. Internal to the compositor.
#pragma once

#include "compositor/internal/image_cache.h"
#include "compositor/internal/tree_painting.h"

namespace orvane::compositing {

class RepeatedTilesPainter final : public FadedLayerPainter {
  public:
    explicit RepeatedTilesPainter(ImageCache& images) : images_(images) {}

    // False, drawing nothing, for any layer that is not such a grid.
    bool paintFaded(cairo_t* cr, const Layer& layer, const Affine& m, double time) override;

  private:
    ImageCache& images_;
};

}  // namespace orvane::compositing
