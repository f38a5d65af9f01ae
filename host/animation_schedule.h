// When a layer tree's picture changes by itself. Between transactions only animations move
// anything, so a host that knows whether one is running, and when the next one begins, can
// draw at the display's rate while something moves and not at all while nothing does.
#pragma once

#include <limits>

#include "foundation/layer.h"

namespace orvane {

struct AnimationSchedule {
    // Some animation (of a layer, a sublayer or a mask) is running at the asked time.
    bool moving = false;
    // The earliest later begin time of an animation; infinity when none is pending.
    double nextBegin = std::numeric_limits<double>::infinity();
};

// Walks the whole tree, masks included. An animation runs on [beginTime, endTime); before
// its begin it shows a constant (its from-value or the model value), so it needs no frames.
AnimationSchedule animationScheduleAt(const Layer& root, double time);

}  // namespace orvane
