// Renders a layer tree as it shows at a media time into a Frame (Cairo underneath).
// The tree is only read. Rules honoured: anchor and position; rotation and scale about the
// anchor; masks-to-bounds clipping rounded by the corner radius; a mask's alpha applied to the
// whole masked layer including its background; group opacity; nearest-neighbour contents;
// later sublayers on top.
//
// Per layer, in its parent's coordinates (points, y up), Layer::transformAt:
//   translate(position) . rotate(rotation) . scale(sx, sy) . translate(-anchor * size - origin)
// then: background (rounded by the corner radius), contents stretched over the bounds, a shape
// layer's path (non-zero fill), sublayers bottom to top. Masks-to-bounds clips contents, path
// and sublayers. Opacity and masks apply to the layer's whole drawing as one group.
//
// Not drawn: borders, shadows, strokes, 3D transforms. Paths are always drawn at device
// resolution. Contents shrunk below one texel per device
// pixel use the linear filter, whatever the magnification filter says.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "compositor/frame.h"
#include "compositor/frame_plan.h"
#include "foundation/layer.h"

namespace orvane {

class Compositor {
  public:
    // A frame of width x height device pixels; `scale` device pixels per point.
    // orvane::InvalidInput for a negative size or a scale that is not finite and positive;
    // render() throws orvane::Error when Cairo fails (std::bad_alloc when out of memory).
    Compositor(int widthPixels, int heightPixels, double scale);
    // Over a frame the caller provides (a host's shared-memory image), so that no frame of
    // its own is allocated and cleared only to be replaced.
    Compositor(Frame frame, double scale);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Draws `root` (its frame in points, y up, placed at the frame's lower left) at time t.
    // With a region only those pixels are redrawn; the rest of the frame is left as it was.
    void render(const Layer& root, double time, std::optional<PixelRect> region = std::nullopt);
    // Redraws each of `regions` in turn (the same pixels as rendering each alone), sharing the
    // work that depends on the frame alone. `stop`, asked before each region, cuts the pass
    // short: then false, and the later regions keep their old pixels. `changed`, if given,
    // receives boxes holding every pixel the pass changed and some unchanged ones: the boxes
    // of what was drawn, but where a block's art turns only the tiles that moved. Such a pass
    // trusts the frame to hold what the passes before it left (it redraws a turning block only
    // where its edges swept, and skips a stored raster the frame still holds): whoever writes
    // to the frame between passes must render once without `changed` first.
    bool render(const Layer& root, double time, std::span<const PixelRect> regions,
                const std::function<bool()>& stop = {}, std::vector<PixelRect>* changed = nullptr);
    // The same from a plan of the tree made for this frame (plan()), for a caller that reads
    // the plan too: the tree is then not walked again.
    bool render(const FramePlan& plan, std::span<const PixelRect> regions,
                const std::function<bool()>& stop = {}, std::vector<PixelRect>* changed = nullptr);

    // Walks `root` at `time` into `plan` for this frame's device pixels (reusing its memory).
    void plan(FramePlan& plan, const Layer& root, double time) const;
    // The root's parent space (points, y up, origin at the lower left) to device pixels.
    Affine device() const;

    const Frame& frame() const { return frame_; }
    Frame& frame() { return frame_; }
    double scale() const { return scale_; }

    // Shortcuts skip work that cannot change a pixel (culling, the clear under an opaque root,
    // fading non-overlapping tiles one by one instead of through a group). On by default;
    // off renders every group literally, for comparison.
    void setShortcutsEnabled(bool enabled) { shortcuts_ = enabled; }

    // With shortcuts on, a faint grain drawn last over the whole frame (one grey image tiled
    // one texel per device pixel) is folded into the solid fills beneath it instead of blended
    // over every pixel afterwards: the same pixels inside each fill, within a level or two of
    // rounding along soft edges and in faded layers. On by default; off blends it afterwards.
    void setGrainFoldingEnabled(bool enabled) { grainFolding_ = enabled; }

    // Backing stores (compositor/internal/backing_store.h): a block drawn unchanged in the
    // previous frame is copied from its raster. Off by default. The raster is the block drawn
    // whole, so where a redraw would have cut the block's drawing (a region's edge, a reveal's
    // mask extent) pixels along the cut may differ by a few levels from drawing it afresh:
    // for live hosts, not for output files that must equal a fresh render.
    void setBackingStoresEnabled(bool enabled) { backingStores_ = enabled; }
    // Pixels the backing stores hold now (at most two frames' worth).
    std::int64_t backingStorePixels() const;

    // Whether any of `regions` holds a pixel of the frame.
    bool reachesFrame(std::span<const PixelRect> regions) const;

  private:
    Frame frame_;
    double scale_ = 1;
    bool shortcuts_ = true;
    bool grainFolding_ = true;
    bool backingStores_ = false;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orvane
