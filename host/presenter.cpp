#include "host/presenter.h"

#include <algorithm>

#include "foundation/error.h"
#include "host/stop_signal.h"

namespace orvane {

const std::vector<PixelRect>& Presenter::update(const Layer& root, Size points, double scale,
                                                double time, DamageTracker::Change change) {
    redrawn_.clear();
    uploads_.clear();
    redrewScene_ = false;
    const PixelSize size = frameSizeFor(points, scale);
    if (size.empty()) return uploads_;
    if (!compositor_ || size != size_ || scale != scale_) {
        compositor_.reset();  // the host may reuse its memory for the new frame
        if (memory_) {
            Frame frame = memory_(size);
            if (frame.width() != size.width || frame.height() != size.height)
                throw Error("the host's frame memory has the wrong size");
            compositor_ = std::make_unique<Compositor>(std::move(frame), scale);
        } else {
            compositor_ = std::make_unique<Compositor>(size.width, size.height, scale);
        }
        compositor_->setBackingStoresEnabled(redraw_ == Redraw::damagedRectangles);
        size_ = size;
        scale_ = scale;
        tracker_.reset();
        uploadAll_ = true;
    }
    // The tree is walked once into a plan, which the damage tracker and every pass of this
    // update read.
    compositor_->plan(plan_, root, time);
    redrawn_ = tracker_.update(plan_, size.width, size.height, scale, change);
    if (redraw_ == Redraw::wholeFrame && !redrawn_.empty())
        redrawn_ = {PixelRect{0, 0, size.width, size.height}};
    // A stop signal must not wait for a whole huge frame: the damaged rectangles are drawn in
    // bands, the flag checked between them. (A whole frame is drawn in one piece, so that it
    // is exactly a full render; the headless loop checks between frames.) One pass draws them
    // all, so the work that depends on the frame alone is done once.
    bands_.clear();
    for (const PixelRect& rect : redrawn_) {
        const int band =
            redraw_ == Redraw::damagedRectangles
                ? int(std::clamp<std::int64_t>(stopCheckPixels / rect.width, 1, rect.height))
                : size.height;
        for (int y = rect.y; y < rect.y + rect.height; y += band)
            bands_.push_back({rect.x, y, rect.width, std::min(band, rect.y + rect.height - y)});
    }
    // Once the screen holds the frame, only what changed goes to it.
    const bool onlyChanges = redraw_ == Redraw::damagedRectangles && !uploadAll_ &&
                             std::int64_t(size.width) * size.height >= changedTilesFrom_;
    if (!compositor_->render(
            plan_, bands_, [] { return stopRequested(); }, onlyChanges ? &uploads_ : nullptr)) {
        invalidate();  // the frame is incomplete: all of it next time
        uploads_.clear();
        return uploads_;
    }
    if (!onlyChanges) uploads_ = redrawn_;
    redrewScene_ = !redrawn_.empty();
    if (redrewScene_) uploadAll_ = false;
    if (overlay_) drawOverlay();
    return uploads_;
}

void Presenter::drawOverlay() {
    const PixelRect place =
        overlay_->placeIn(size_, scale_).intersected({0, 0, size_.width, size_.height});
    if (place.empty()) return;
    const bool sceneUnder = std::any_of(redrawn_.begin(), redrawn_.end(),
                                        [&](const PixelRect& r) { return r.overlaps(place); });
    if (!sceneUnder && !overlayChanged_) return;
    compositor_->render(plan_, std::span(&place, 1));
    overlay_->draw(compositor_->frame(), place);
    uploads_.push_back(place);
    overlayChanged_ = false;
}

}  // namespace orvane
