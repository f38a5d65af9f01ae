/*
 * Checks what a layer tree reports about its animations: whether one is running at a given time,
 * when the next begins, and when the first ends. Two animations that do not overlap sit on a child
 * and on that child's mask, so the walk has to reach both.
 */
#include "host/animation_schedule.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

TEST(AnimationSchedule, RunningAndPendingAnimationsAnywhereInTheTree) {
    auto root = Layer::make();
    auto child = Layer::make();
    auto mask = Layer::make();
    root->addSublayer(child);
    // A mask is attached apart from the sublayers, so following sublayers alone would miss "b".
    child->mask = mask;

    BasicAnimation a;
    a.beginTime = 10;
    a.duration = 2;
    child->addAnimation(a, "a");
    BasicAnimation b;
    b.beginTime = 20;
    b.duration = 1;
    mask->addAnimation(b, "b");

    struct Case {
        double t;
        bool moving;
        double nextBegin;
    };
    // An animation runs from its begin time up to, but not including, its end: "a" moves at 10 and
    // has stopped at 12. The next begin lies strictly later than t, so at 10 it is already 20, and
    // infinity means none is left.
    const Case cases[] = {
        {5, false, 10},  {10, true, 20},         {11.9, true, 20},
        {12, false, 20}, {20.5, true, INFINITY}, {21, false, INFINITY},
    };
    for (const Case& c : cases) {
        const AnimationSchedule s = animationScheduleAt(*root, c.t);
        EXPECT_EQ(s.moving, c.moving) << "t = " << c.t;
        EXPECT_EQ(s.nextBegin, c.nextBegin) << "t = " << c.t;
    }
    // The first end is when removing finished animations first drops one.
    EXPECT_EQ(AnimationTimes(*root).firstEnd(), 12);
    root->removeFinishedAnimations(12);
    EXPECT_EQ(AnimationTimes(*root).firstEnd(), 21);
}

}  // namespace
}  // namespace orvane
