// What one render pass draws with and where it stands in the tree: the canvas, the clip so
// far, the groups and masks it is inside, the grain folded into the fills. The painter keeps
// the state, the choices (draw_choice.h) read it, the primitives (draw_primitives.h) draw under
// it. Internal to the compositor.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>

#include "compositor/frame.h"
#include "compositor/internal/backing_store.h"
#include "compositor/internal/changed_area.h"
#include "compositor/internal/grain_fold.h"
#include "compositor/internal/held_rasters.h"
#include "compositor/internal/held_turns.h"
#include "compositor/internal/image_cache.h"
#include "compositor/internal/overlay_cache.h"
#include "compositor/internal/tree_painting.h"
#include "compositor/pixel_rect.h"
#include "foundation/layer.h"

namespace orvane::compositing {

// What one render pass draws with.
struct Canvas {
    cairo_t* cr;
    cairo_surface_t* surface;  // over `frame`'s pixels
    Frame& frame;
    ImageCache& images;
    OverlayCache& overlays;
    GrainedFills& grainedFills;
    BackingStores* stores = nullptr;  // null: draw everything
    // A target's own way with some faded layers; null draws every one through a group.
    FadedLayerPainter* fadedLayers = nullptr;
    // Told what the pass changes in the frame; null when nobody asks.
    ChangedArea* changes = nullptr;
    // What turning blocks and stored rasters left in the frame; null unless changes are told.
    HeldTurns* heldTurns = nullptr;
    HeldRasters* heldRasters = nullptr;

    PixelRect frameBox() const { return {0, 0, frame.width(), frame.height()}; }
};

struct PaintState {
    // Bounding box of the current clip; exactly the clip when every clip so far was a box of
    // whole pixels.
    PixelRect clip;
    bool clipIsExact = true;
    // A box holding the clips the layers set, whatever the region redrawn, for decisions that
    // must not depend on the region.
    PixelRect layerClip;
    // Groups pushed; at 0 Cairo draws straight into the frame.
    int groupDepth = 0;
    // Masks being drawn (their colours only give alpha, so they stay plain).
    int maskDepth = 0;
    // The grain folded into the fills, if it is.
    std::optional<FoldableGrain> grain;
    const GreyOverlay* grainOverlay = nullptr;

    struct Clip {
        PixelRect box;
        bool exact;
        PixelRect layerBox;
    };
    Clip savedClip() const { return {clip, clipIsExact, layerClip}; }
    void restoreClip(const Clip& saved) {
        clip = saved.box;
        clipIsExact = saved.exact;
        layerClip = saved.layerBox;
    }
};

// A layer's content as its backing store keeps it (compositor/internal/backing_store.h).
struct Stored {
    cairo_surface_t* surface;
    PixelRect box;
    std::uint64_t key;  // the content's digest
};

// One contents tile of a faded layer drawn tile by tile.
struct Tile {
    const Layer* layer;
    Affine matrix;
    PixelRect box;
};

}  // namespace orvane::compositing
