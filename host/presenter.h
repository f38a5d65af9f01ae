// Keeps a rendered frame in step with a layer tree: at each update it redraws only the
// pixels the damage tracker says may have changed, and says which those were, so a host
// uploads only them. A change of frame size or scale starts over with a full redraw.
#pragma once

#include <cstdint>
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
    // to upload: the redrawn ones, or in a large frame, after the first update (or an
    // invalidate), only tiles holding pixels that changed (see changedTilesFromPixels); none
    // when nothing changed or the frame would be empty. A stop signal
    // (host/stop_signal.h) ends the redraw early and returns none: the whole frame is drawn
    // at the next update.
    // `change` tells the damage tracker what may have changed since the previous update.
    const std::vector<PixelRect>& update(
        const Layer& root, Size points, double scale, double time,
        DamageTracker::Change change = DamageTracker::Change::anything);
    // Damaged rectangles are drawn in bands of at most this many pixels, the stop flag checked
    // between them: 256 rows of the widest frame, 16384 pixels, take well under 0.1 s to
    // draw. A narrower rectangle takes more rows to a band (each band is a pass over the
    // tree, and a shape across several is rasterised once in each).
    static constexpr std::int64_t stopCheckPixels = 256 * 16384;

    // From how many pixels a frame's uploads are cut to the tiles that changed, unless the
    // whole frame is redrawn each time. Finding them means reading the pixels the redraw
    // overwrites: measured under Xvfb, at 3840 x 2160 that costs less than the uploads it
    // saves (a tenth of the saver's CPU), at 1920 x 1080 a little more.
    static constexpr std::int64_t changedTilesFromPixels = 4'000'000;
    void uploadChangedTilesFrom(std::int64_t pixels) { changedTilesFrom_ = pixels; }

    // Redraw everything at the next update.
    void invalidate() {
        tracker_.reset();
        uploadAll_ = true;
    }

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

    // Something drawn over the scene in a rectangle of its own (the frame-rate overlay). It is
    // drawn after the scene whenever the scene under it was redrawn or it changed, always on
    // freshly redrawn scene pixels (so antialiased edges never darken by drawing twice), and
    // its rectangle is then among those update returns.
    class Overlay {
      public:
        virtual ~Overlay() = default;
        // Where it goes in a frame of this size at this scale; may be empty.
        virtual PixelRect placeIn(PixelSize frame, double scale) const = 0;
        virtual void draw(Frame& frame, PixelRect where) const = 0;
    };
    // Draws `overlay` from the next update on; it must outlive the presenter. Set it once,
    // before the first update.
    void setOverlay(const Overlay* overlay) {
        overlay_ = overlay;
        overlayChanged_ = true;
    }
    // The overlay's picture changed: draw it again at the next update, whatever the scene did.
    void overlayChanged() { overlayChanged_ = true; }
    // Whether the last update redrew any of the scene, not just the overlay.
    bool redrewScene() const { return redrewScene_; }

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
    std::vector<PixelRect> uploads_;  // what update returns
    bool uploadAll_ = true;           // the screen may not hold the frame's pixels
    std::int64_t changedTilesFrom_ = changedTilesFromPixels;
    std::vector<PixelRect> bands_;  // redrawn_ cut into bands for the stop check
    const Overlay* overlay_ = nullptr;
    bool overlayChanged_ = false;
    bool redrewScene_ = false;

    FramePlan plan_;  // this update's walk of the tree, kept for its memory
    void drawOverlay();
};

}  // namespace orvane
