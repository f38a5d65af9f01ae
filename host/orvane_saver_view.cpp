#include "host/orvane_saver_view.h"

#include <cmath>

#include "foundation/ink.h"
#include "foundation/transaction.h"

namespace orvane {

namespace {
// A scale that cannot size a frame counts as no scale at all.
std::optional<double> usable(std::optional<double> scale) {
    if (scale && std::isfinite(*scale) && *scale > 0) return scale;
    return std::nullopt;
}
}  // namespace

OrvaneSaverView::OrvaneSaverView(SaverPlatform& platform)
    : platform_(platform), host_(Layer::make("host")) {
    setUp();
}

void OrvaneSaverView::setUp() {
    // The frame interval is the constant animationTimeInterval and the stop notification
    // arrives through screenSaverWillStop(); what is left is the host layer itself.
    TransactionScope transaction;
    host_->backgroundColor = colorOf(Ink::paper);
    host_->anchorPoint = {0, 0};
    host_->position = {0, 0};
}

void OrvaneSaverView::startAnimation() { buildSceneIfNeeded(); }

void OrvaneSaverView::animateOneFrame(double now) {
    buildSceneIfNeeded();
    if (scene_) scene_->tick(now);
}

void OrvaneSaverView::setFrameSize(Size size) {
    platform_.setFrameSize(size);
    buildSceneIfNeeded();
}

void OrvaneSaverView::viewDidChangeBackingProperties() { buildSceneIfNeeded(); }

void OrvaneSaverView::screenSaverWillStop() {
    if (endsProcessOnStop()) platform_.exit(0);
}

bool OrvaneSaverView::endsProcessOnStop(bool isPreview, Size bounds) {
    return !isPreview ||
           (bounds.width > largestPreview.width && bounds.height > largestPreview.height);
}

bool OrvaneSaverView::endsProcessOnStop() const {
    return endsProcessOnStop(platform_.isPreview(), platform_.bounds());
}

double OrvaneSaverView::backingScale() const {
    if (auto s = usable(platform_.windowScale())) return *s;
    if (auto s = usable(platform_.mainScreenScale())) return *s;
    return fallbackScale;
}

void OrvaneSaverView::buildSceneIfNeeded() {
    // 1. Nothing to show on less than a point; an existing scene stays as it is.
    const Size bounds = platform_.bounds();
    if (!(bounds.width >= 1) || !(bounds.height >= 1) || !std::isfinite(bounds.width) ||
        !std::isfinite(bounds.height))
        return;
    // 2.
    const double scale = backingScale();
    // 3. The every-frame path: three comparisons.
    if (scene_ && builtSize_ == bounds && builtScale_ == scale) return;

    std::unique_ptr<OrvaneScene> next;
    {
        // 4.-8. The old picture goes and the new one comes in the same commit.
        TransactionScope transaction;
        host_->bounds = {{0, 0}, bounds};
        if (scene_) scene_->root()->removeFromSuperlayer();
        const std::uint64_t seed = platform_.randomSeed();
        next = std::make_unique<OrvaneScene>(bounds, scale, seed);
        host_->addSublayer(next->root());
        seed_ = seed;
    }
    // 9. Dropping the old scene releases its layers, blocks and pending timers.
    scene_ = std::move(next);
    builtSize_ = bounds;
    builtScale_ = scale;
    ++scenesBuilt_;
}

}  // namespace orvane
