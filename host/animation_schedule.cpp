/*
 * Flattens a layer tree's animations into begin/end pairs in one recursive walk, then answers each
 * question about a time by scanning those pairs.
 */
#include "host/animation_schedule.h"

#include <algorithm>
#include <cmath>

namespace orvane {

AnimationTimes::AnimationTimes(const Layer& root) { take(root); }

void AnimationTimes::take(const Layer& layer) {
    for (const auto& entry : layer.animations()) {
        const BasicAnimation& animation = entry.second;
        const double end = animation.endTime();
        spans_.emplace_back(animation.beginTime, end);
        // std::min(firstEnd_, NaN) would keep firstEnd_ and hide the NaN; minus infinity survives
        // each later min.
        firstEnd_ =
            std::isnan(end) ? -std::numeric_limits<double>::infinity() : std::min(firstEnd_, end);
    }
    if (layer.mask) take(*layer.mask);
    for (const LayerRef& child : layer.sublayers()) take(*child);
}

AnimationSchedule AnimationTimes::at(double time) const {
    AnimationSchedule schedule;
    for (const auto& [begin, end] : spans_) {
        // For a span 2 to 5: time 1 gives nextBegin 2, time 2 is moving, time 5 neither.
        if (begin <= time && time < end)
            schedule.moving = true;
        else if (begin > time)
            schedule.nextBegin = std::min(schedule.nextBegin, begin);
    }
    return schedule;
}

AnimationSchedule animationScheduleAt(const Layer& root, double time) {
    return AnimationTimes(root).at(time);
}

}  // namespace orvane
