#include "host/show_driver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/animation_schedule.h"
#include "host/stop_signal.h"

namespace orvane {

namespace {
// A slot and the time it was meant to be may differ in the last bits of the double.
double roundingSlack(double time) { return 1e-9 + std::abs(time) * 2e-15; }
}  // namespace

ShowDriver::ShowDriver(OrvaneSaverView& view, double drawInterval, Presenter::Redraw redraw)
    : view_(view), presenter_(redraw), drawInterval_(drawInterval) {}

ShowDriver::ShowDriver(OrvaneSaverView& view, DrawIntervalAt drawIntervalAt,
                       Presenter::Redraw redraw)
    : view_(view),
      presenter_(redraw),
      drawInterval_(0),
      drawIntervalAt_(std::move(drawIntervalAt)) {}

int ShowDriver::run(ShowHost& host) {
    while (!host.exitStatus()) {
        // 1. The stop signal is the stop notification.
        if (stopRequested()) {
            stop();
            break;
        }
        // 2. One reading of the clock per step; the view and the redraw both get it.
        const double now = host.mediaTime();
        const double wake = step(now, host);
        if (host.exitStatus()) break;  // the window went away while presenting
        // 3. Until the next tick or redraw, or an event; never past one tick interval, so a
        // stop signal is seen within 1/15 s even if it does not interrupt the wait.
        host.waitUntil(std::min(wake, now + OrvaneSaverView::animationTimeInterval), *this);
    }
    return host.exitStatus().value_or(0);
}

double ShowDriver::step(double now, ShowSurface& surface) {
    if (drawIntervalAt_) chooseDrawInterval(drawIntervalAt_(now));
    // 1. The view's frame when a tick is due. One frame however many ticks a stall missed;
    // the next is the first tick still to come.
    if (!ticks_) {
        ticks_ = FrameClock{now, showTicksPerSecond};
        if (drawInterval_ > 0) slots_ = FrameClock{now, 1 / drawInterval_};
    }
    std::optional<double> tickDrawn;  // the time of the tick this step gives the view
    if (ticks_->tickTime(nextTick_) <= now) {
        view_.animateOneFrame(now);
        // Most ticks only wait for the next event: then the layers are as they were.
        const OrvaneScene* scene = view_.scene();
        const SceneState state{view_.scenesBuilt(), scene ? scene->treeChanges() : 0};
        if (state != sceneState_) layersTouched_ = true;
        sceneState_ = state;
        ++viewFrames_;
        redrawOwed_ = true;
        nextTick_ = ticks_->ticksDueBy(now);
        tickDrawn = ticks_->tickTime(nextTick_ - 1);
    }

    // 2. A redraw when the tree may have changed, an animation is due to move it or the frame
    // rate's text changed. The cap holds redraws to one per slot.
    if (frameRate_ && frameRate_->update(now)) {
        presenter_.overlayChanged();
        overlayOwed_ = true;
    }
    const Layer& root = *view_.hostLayer();
    const Size points = root.bounds.size;
    const bool due = redrawOwed_ || now >= nextDraw_ || presentAll_ || overlayOwed_;
    // The view's frames wait for the next slot too: drawn on arrival they would add up to 15
    // redraws a second to the capped ones while anything moves.
    const bool capped = now < earliestDraw_;
    // Nor does a frame drawn between slots (a tick off the grid) take the place of a slot's
    // redraw due within the interval: it would push that redraw and the ones after it a slot
    // on, and drop a frame of what moves.
    const bool slotSoon = now < nextDraw_ && nextDraw_ < now + drawInterval_;
    if (due && capped) {
        nextDraw_ = earliestDraw_;
    } else if (due && slotSoon && !slotKeptBy(now)) {
        // the redraw waits for nextDraw_
    } else if (due) {
        redrawOwed_ = false;
        overlayOwed_ = false;
        // When this redraw was due: the slot or animation start it waited for, or the tick it
        // shows, whichever came later; its own time if nothing scheduled it or it is half an
        // interval late (then the next one keeps a whole interval away).
        double dueAt = -std::numeric_limits<double>::infinity();
        if (nextDraw_ <= now) dueAt = nextDraw_;
        if (tickDrawn) dueAt = std::max(dueAt, *tickDrawn);
        if (!(now - dueAt < drawInterval_ / 2)) dueAt = now;
        earliestDraw_ = slotAfter(dueAt);
        ++redraws_;
        const auto& redrawn =
            presenter_.update(root, points, view_.backingScale(), now,
                              layersTouched_ ? DamageTracker::Change::anything
                                             : DamageTracker::Change::animationsOnly);
        // A stop signal cut the redraw short: the show ends, nothing is worth uploading.
        if (stopRequested()) return now;
        if (const Frame* frame = presenter_.frame()) {
            if (presentAll_) {
                const PixelRect all{0, 0, frame->width(), frame->height()};
                surface.present(*frame, std::span(&all, 1));
                presentAll_ = false;
                ++framesDrawn_;
            } else if (!redrawn.empty()) {
                surface.present(*frame, redrawn);
                ++framesDrawn_;
            }
            if (frameRate_ && presenter_.redrewScene()) frameRate_->frameDrawn();
        }
        // 3. Ended animations show their model values now; they need no more frames. The
        // animations' times are taken again only when the view changed its layers or one
        // ended (most frames, neither).
        if (!animationTimes_ || layersTouched_ || !(now < animationTimes_->firstEnd())) {
            view_.hostLayer()->removeFinishedAnimations(now);
            animationTimes_.emplace(root);
        }
        layersTouched_ = false;
        const AnimationSchedule schedule = animationTimes_->at(now);
        nextDraw_ = schedule.moving ? earliestDraw_ : slotAtOrAfter(schedule.nextBegin);
    }
    const double next = std::min(ticks_->tickTime(nextTick_), nextDraw_);
    return frameRate_ ? std::min(next, frameRate_->nextUpdate()) : next;
}

double ShowDriver::slotAfter(double dueAt) const {
    if (!slots_) return dueAt;
    const double slack = roundingSlack(dueAt);
    // 1. A redraw on its slot, or on a tick standing in for it, is followed by the next slot:
    // counted from the tick's own time, the next slot a whole interval on would be the one
    // after, and a frame of the motion would be dropped.
    if (const std::optional<std::int64_t> kept = slotKeptBy(dueAt)) {
        // A slot's redraw on a tick that stood in for it late, followed by the next slot's
        // on time, would come closer than the cap allows (-delay promises at least that
        // long): it waits the rest, within the next slot's quarter.
        const double next = tickStandingInFor(slots_->tickTime(*kept + 1));
        return next < dueAt + drawInterval_ - slack ? dueAt + drawInterval_ : next;
    }
    // 2. A redraw off the grid (one nothing scheduled) keeps a whole interval to the next.
    return tickStandingInFor(slots_->tickTime(slots_->ticksDueBy(dueAt + drawInterval_ - slack)));
}

std::optional<std::int64_t> ShowDriver::slotKeptBy(double time) const {
    if (!slots_) return std::nullopt;
    const double slack = roundingSlack(time);
    const std::int64_t slot = slots_->ticksDueBy(time + slack) - 1;
    if (time - slots_->tickTime(slot) <= drawInterval_ / 4 + slack) return slot;
    return std::nullopt;
}

double ShowDriver::slotAtOrAfter(double time) const {
    if (!slots_ || !std::isfinite(time)) return time;
    // The first slot not before `time`, exactly: a redraw an ulp before an animation's begin
    // would show it not yet moving.
    std::int64_t slot = slots_->ticksDueBy(time);
    if (slot > 0 && slots_->tickTime(slot - 1) == time) --slot;
    return tickStandingInFor(slots_->tickTime(slot));
}

double ShowDriver::tickStandingInFor(double slot) const {
    // A tick at most a quarter interval after the slot takes its place, so that the view's
    // frame and the redraw share one wake-up.
    const double tick = ticks_->tickTime(ticks_->ticksDueBy(slot - roundingSlack(slot)));
    return tick <= slot + drawInterval_ / 4 ? tick : slot;
}

void ShowDriver::chooseDrawInterval(double interval) {
    if (interval == drawInterval_) return;
    drawInterval_ = interval;
    if (ticks_) {
        slots_.reset();
        if (interval > 0) slots_ = FrameClock{ticks_->tickTime(0), 1 / interval};
    }
}

void ShowDriver::showFrameRate() {
    frameRate_ = std::make_unique<FrameRateOverlay>();
    presenter_.setOverlay(frameRate_.get());
}

void ShowDriver::resized(Size points) {
    view_.setFrameSize(points);
    presentAll_ = true;
    layersTouched_ = true;
}

void ShowDriver::backingChanged() {
    view_.viewDidChangeBackingProperties();
    presentAll_ = true;
    layersTouched_ = true;
}

}  // namespace orvane
