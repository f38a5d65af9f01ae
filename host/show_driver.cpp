#include "host/show_driver.h"

#include <algorithm>
#include <cmath>

#include "host/animation_schedule.h"

namespace orvane {

ShowDriver::ShowDriver(OrvaneSaverView& view, double drawInterval, Presenter::Redraw redraw)
    : view_(view), presenter_(redraw), drawInterval_(drawInterval) {}

double ShowDriver::step(double now, const Present& present) {
    // 1. The view's frame, every 1/15 s; after a stall the next one is counted from now,
    // as the platform does: missed frames are not made up.
    bool treeMayHaveChanged = false;
    if (now >= nextFrame_) {
        view_.animateOneFrame();
        treeMayHaveChanged = true;
        nextFrame_ = std::isfinite(nextFrame_) ? nextFrame_ + OrvaneSaverView::animationTimeInterval
                                               : now + OrvaneSaverView::animationTimeInterval;
        if (nextFrame_ <= now) nextFrame_ = now + OrvaneSaverView::animationTimeInterval;
    }

    // 2. A redraw when the tree may have changed or an animation is due to move it.
    const Layer& root = *view_.hostLayer();
    const Size points = root.bounds.size;
    if (treeMayHaveChanged || now >= nextDraw_ || presentAll_) {
        const auto& redrawn = presenter_.update(root, points, view_.backingScale(), now);
        if (const Frame* frame = presenter_.frame()) {
            if (presentAll_) {
                const PixelRect all{0, 0, frame->width(), frame->height()};
                present(*frame, std::span(&all, 1));
                presentAll_ = false;
                ++framesDrawn_;
            } else if (!redrawn.empty()) {
                present(*frame, redrawn);
                ++framesDrawn_;
            }
        }
        // 3. Ended animations show their model values now; they need no more frames.
        view_.hostLayer()->removeFinishedAnimations(now);
        const AnimationSchedule schedule = animationScheduleAt(root, now);
        nextDraw_ = schedule.moving ? now + drawInterval_ : schedule.nextBegin;
    }
    return std::min(nextFrame_, nextDraw_);
}

}  // namespace orvane
