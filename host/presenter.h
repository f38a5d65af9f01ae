// Keeps a rendered frame in step with a layer tree: at each update it redraws only the
// pixels the damage tracker says may have changed, and says which those were, so a host
// uploads only them. A change of frame size or scale starts over with a full redraw.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "compositor/compositor.h"
#include "compositor/frame_size.h"
#include "foundation/coordinates.h"
#include "foundation/layer.h"
#include "host/damage_tracker.h"

namespace orvane {

class Presenter {
  public:
    enum class Redraw {
        // Only the damaged rectangles. Cairo rasterises a shape that a rectangle's edge cuts
        // through by a few levels differently from the shape drawn whole, so pixels along
        // such edges may differ slightly from a full redraw; invisible on screen.
        damagedRectangles,
        // The whole frame whenever anything changed: every frame is exactly a full render,
        // for output files that must not depend on what came before.
        wholeFrame,
    };
    explicit Presenter(Redraw redraw = Redraw::damagedRectangles) : redraw_(redraw) {}

    // Brings the frame to the tree as it shows at `time`, for a frame of `points` at
    // `scale` (sized by frameSizeFor, whose InvalidInput it passes on). Returns the rectangles
    // that were redrawn; none when nothing changed or the frame would be empty. A stop signal
    // (host/stop_signal.h) ends the redraw early and returns none: the whole frame is drawn
    // at the next update.
    const std::vector<PixelRect>& update(const Layer& root, Size points, double scale, double time);
    // Damaged rectangles are drawn in bands of this many rows, the stop flag checked between
    // them: a 16384-pixel-wide band takes well under 0.1 s to draw.
    static constexpr int stopCheckRows = 256;

    // Redraw everything at the next update.
    void invalidate() { tracker_.reset(); }

    // Memory of the host's to draw in, for a frame of the given size: a frame over it
    // (Frame::over), or an owned frame when the host has none. Asked each time the frame is
    // remade, after the previous frame is gone; the host keeps the memory until it is asked
    // again. A host that shows these pixels as they are (a shared-memory image) then
    // copies nothing.
    using FrameMemory = std::function<Frame(PixelSize)>;
    void drawInto(FrameMemory memory) {
        memory_ = std::move(memory);
        compositor_.reset();
    }

    // The current frame; none before the first non-empty update.
    const Frame* frame() const { return compositor_ ? &compositor_->frame() : nullptr; }

  private:
    Redraw redraw_;
    FrameMemory memory_;
    std::unique_ptr<Compositor> compositor_;
    PixelSize size_;
    double scale_ = 0;
    DamageTracker tracker_;
    std::vector<PixelRect> redrawn_;
};

}  // namespace orvane
