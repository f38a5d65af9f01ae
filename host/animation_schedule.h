// When a layer tree's picture changes by itself. Between transactions only animations move
// anything, so a host that knows whether one is running, and when the next one begins, can
// draw at the display's rate while something moves and not at all while nothing does.
#pragma once

#include <limits>
#include <utility>
#include <vector>

#include "foundation/layer.h"

namespace orvane {

struct AnimationSchedule {
    // Some animation (of a layer, a sublayer or a mask) is running at the asked time.
    bool moving = false;
    // The earliest later begin time of an animation; infinity when none is pending.
    double nextBegin = std::numeric_limits<double>::infinity();
};

// The times of every animation in a tree (masks included), taken in one walk: a host that
// knows the tree has not changed since asks about later times without walking it again.
class AnimationTimes {
  public:
    explicit AnimationTimes(const Layer& root);
    // An animation runs on [beginTime, endTime); before its begin it shows a constant (its
    // from-value or the model value), so it needs no frames.
    AnimationSchedule at(double time) const;
    // The earliest end of an animation, when Layer::removeFinishedAnimations would first drop
    // one; infinity when there is none, minus infinity when an end is not a number.
    double firstEnd() const { return firstEnd_; }

  private:
    void take(const Layer& layer);
    std::vector<std::pair<double, double>> spans_;  // begin, end
    double firstEnd_ = std::numeric_limits<double>::infinity();
};

// Walks the whole tree, masks included: AnimationTimes(root).at(time).
AnimationSchedule animationScheduleAt(const Layer& root, double time);

}  // namespace orvane
