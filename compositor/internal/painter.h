// One render pass over a frame plan: the items in drawing order, each drawn the way
// draw_choice.h decides with the primitives of draw_primitives.h; groups for opacity and
// masks, clips to bounds, and the clip state the choices read. Internal to the compositor.
#pragma once

#include <optional>

#include "compositor/frame_plan.h"
#include "compositor/internal/draw_choice.h"
#include "compositor/internal/draw_primitives.h"
#include "compositor/internal/occlusion.h"
#include "compositor/internal/paint_state.h"

namespace orvane::compositing {

class Painter {
  public:
    // `occlusion` is null when shortcuts are off.
    Painter(const Canvas& canvas, const FramePlan& plan, bool shortcuts, const Occlusion* occlusion)
        : cr_(canvas.cr),
          canvas_(canvas),
          plan_(plan),
          shortcuts_(shortcuts),
          choice_(canvas, state_, plan, shortcuts, occlusion),
          draw_(canvas, state_) {}

    // Leaves `grain` out and fills every colour beneath it with the grain blended in
    // (compositor/internal/grain_fold.h). `overlay` must outlive the pass.
    void foldGrain(const FoldableGrain& grain, const GreyOverlay& overlay) {
        state_.grain = grain;
        state_.grainOverlay = &overlay;
    }

    // The planned tree, within `clip`.
    void drawTree(PixelRect clip);
    // What a group of the item would hold: its background, contents, path and sublayers,
    // clipped as asked; `clip` is the context's own clip, a box of whole pixels.
    void drawContentOnly(int item, PixelRect clip);
    // True when the root alone paints every pixel of `clip` opaquely.
    bool coversOpaquely(PixelRect clip) const { return choice_.coversOpaquely(clip); }

  private:
    cairo_t* cr_;
    const Canvas& canvas_;
    const FramePlan& plan_;
    bool shortcuts_;
    PaintState state_;
    DrawChoice choice_;
    DrawPrimitives draw_;

    void draw(int item);
    void drawGrouped(int item, const std::optional<PixelRect>& reach,
                     const std::optional<Stored>& stored);
    void drawMasked(int item, const std::optional<Stored>& stored);
    void drawContent(int item);
    void drawBackground(int item);
    void drawShape(const ShapeLayer& shape, const Affine& m);
    void fillPath(const Color& color, const Affine& m);
    std::optional<Stored> storedRaster(int item);
    void paintStored(const Stored& stored, double opacity);
    bool fadeTilesDirectly(int item);
    bool drawTurnedArt(int item);
};

}  // namespace orvane::compositing
