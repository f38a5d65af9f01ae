// The one place that decides how the painter draws each planned item: culled or not, from a
// stored raster (copied by our loop or painted by Cairo), as turning art a row at a time, as a
// faded layer's tiles blended by our loop or painted one by one, a background as grained rows
// or a Cairo fill cut to what stays visible, a turned shape by our filler. Every answer
// depends on the plan, the occlusion and the pass's state alone; the primitives
// (draw_primitives.h) then draw without choosing. Internal to the compositor.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "compositor/frame_plan.h"
#include "compositor/internal/occlusion.h"
#include "compositor/internal/paint_state.h"
#include "compositor/internal/turned_art.h"
#include "foundation/layer_digest.h"

namespace orvane::compositing {

class DrawChoice {
  public:
    // `occlusion` is null when shortcuts are off (and in a stored raster's own pass).
    DrawChoice(const Canvas& canvas, const PaintState& state, const FramePlan& plan, bool shortcuts,
               const Occlusion* occlusion)
        : canvas_(canvas),
          state_(state),
          plan_(plan),
          shortcuts_(shortcuts),
          occlusion_(occlusion) {}

    // True when the root alone paints every pixel of `clip` opaquely, so the clear under it
    // cannot show.
    bool coversOpaquely(PixelRect clip) const;

    // Where the item can draw within the clip, for culling and for sizing its group; none
    // where that would need its whole subtree (its sublayers cull themselves).
    std::optional<PixelRect> reach(int item) const;
    // True when opaque layers painted after the item's whole subtree hide all of `reach`.
    bool hiddenLater(int item, const PixelRect& reach) const;

    // The item's content as a backing store keeps it: where, and its digest; none where it is
    // drawn afresh.
    struct StoredContent {
        PixelRect box;
        std::uint64_t key;
    };
    std::optional<StoredContent> storedContent(int item) const;
    // A stored raster at `opacity` copied by our own loop rather than painted by Cairo.
    bool copiesStored(double opacity) const {
        return canvas_.changes && opacity >= 1 && state_.groupDepth == 0 && state_.clipIsExact;
    }
    // A stored raster of `layer` filled through its plain mask's shape rather than masked.
    bool fillsMaskWithStored(const Layer& layer) const;

    // The tiles of a faded layer that looks the same painted tile by tile at its opacity as
    // through a group; none when it needs the group.
    std::optional<std::vector<Tile>> fadedTiles(int item) const;
    // The grey overlay that blends `tile` straight into the frame exactly as Cairo would;
    // null when Cairo paints it.
    const GreyOverlay* directBlend(const Tile& tile, double opacity) const;

    // Fills take the colour under the folded grain.
    bool foldsGrainIntoFills() const { return state_.grain && state_.maskDepth == 0; }
    // The device extent of a shape our own filler draws, or none for a shape Cairo keeps.
    std::optional<Extent> ownFilledReach(const ShapeLayer& shape, const Affine& m) const;

    // How a background is drawn: not at all (hidden), as grained rows over `visible` (or the
    // clip), or by Cairo, cut to `visible` when `cut`.
    struct Background {
        bool hidden = false;
        bool grainedRows = false;
        bool cut = false;
        bool occluded = false;  // `visible` is what occlusion leaves of it
        std::vector<PixelRect> visible;
    };
    Background background(int item) const;

    // A block's turning art drawn a row at a time: its pixels, the part to draw (possibly
    // none), and the shapes with their fills; none when it is drawn layer by layer.
    struct TurnedArt {
        PixelRect block, area;
        std::vector<TurnedShape> shapes;
        std::vector<Color> fills;  // each shape's
    };
    std::optional<TurnedArt> turnedArt(int item) const;

  private:
    const Canvas& canvas_;
    const PaintState& state_;
    const FramePlan& plan_;
    bool shortcuts_;
    const Occlusion* occlusion_;
};

}  // namespace orvane::compositing
