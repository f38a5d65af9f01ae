#include "host/animation_schedule.h"

#include <algorithm>

namespace orvane {

namespace {
void visit(const Layer& layer, double time, AnimationSchedule& schedule) {
    for (const auto& entry : layer.animations()) {
        const BasicAnimation& animation = entry.second;
        if (animation.beginTime <= time && time < animation.endTime())
            schedule.moving = true;
        else if (animation.beginTime > time)
            schedule.nextBegin = std::min(schedule.nextBegin, animation.beginTime);
    }
    if (layer.mask) visit(*layer.mask, time, schedule);
    for (const LayerRef& child : layer.sublayers()) visit(*child, time, schedule);
}
}  // namespace

AnimationSchedule animationScheduleAt(const Layer& root, double time) {
    AnimationSchedule schedule;
    visit(root, time, schedule);
    return schedule;
}

}  // namespace orvane
