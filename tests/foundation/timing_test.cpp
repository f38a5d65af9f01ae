/*
 * Checks how a value moves over time, from the easing curve through a single animation to the
 * layer that shows it. The curve solver is compared with points computed directly from the curve's
 * parameter. The layer tests then mix stored values with overlapping animations and ask what is
 * shown at chosen times. A last test covers moving a layer between parents and deriving its frame.
 */
#include "foundation/timing.h"

#include <gtest/gtest.h>

#include "foundation/animation.h"
#include "foundation/layer.h"

namespace orvane {
namespace {

// Points on the curve from its parameter, to compare the solver against.
double bezier(double s, double p1, double p2) {
    // One coordinate of a cubic whose end points are 0 and 1. With p1 = 0, p2 = 1 and s = 0.5 the
    // terms are 0 + 0.375 + 0.125 = 0.5.
    double inv = 1 - s;
    return 3 * inv * inv * s * p1 + 3 * inv * s * s * p2 + s * s * s;
}

TEST(TimingFunction, SolvesCurveToTightTolerance) {
    // The last curve is the hard one: its x has zero slope at s = 0.5, where a solver that divides
    // by the slope would break down.
    const TimingFunction curves[] = {
        {0.72f, 0, 0.22f, 1}, {0.6f, 0, 0.28f, 1}, {0, 0, 1, 1}, {0.42f, 0, 1, 1}, {1, 0, 0, 1}};
    for (const auto& c : curves) {
        // 1/64 is exact in binary, so the loop lands on s = 1 and tests both end points.
        for (double s = 0; s <= 1; s += 1.0 / 64) {
            double x = bezier(s, c.x1, c.x2), y = bezier(s, c.y1, c.y2);
            EXPECT_NEAR(c.progress(x), y, 1e-9) << c.x1 << " " << c.x2 << " s=" << s;
        }
        EXPECT_EQ(c.progress(-0.5), 0);
        EXPECT_EQ(c.progress(1.5), 1);
    }
}

TEST(BasicAnimation, BackwardsFillCurveAndEnd) {
    BasicAnimation a{KeyPath::rotationZ, 1, 3, 10, 2, TimingFunction::linear(),
                     FillMode::backwards};
    // Before the begin time 10 the backwards fill holds the start value 1. At 11 the linear curve
    // is halfway from 1 to 3.
    EXPECT_EQ(a.valueAt(9), 1);
    EXPECT_EQ(a.valueAt(11), 2);
    EXPECT_EQ(a.valueAt(12), std::nullopt);  // at its end it no longer applies
    a.fillMode = FillMode::none;
    EXPECT_EQ(a.valueAt(9), std::nullopt);
}

TEST(Layer, SameKeyReplacesAndLaterAnimationWins) {
    auto layer = Layer::make();
    // The one-walk reading of all three values agrees with asking for each.
    auto expectSameShown = [&layer](double t) {
        const Layer::ShownTransform shown = layer->presentationTransform(t);
        EXPECT_EQ(shown.rotation, layer->presentationRotation(t)) << t;
        EXPECT_EQ(shown.scaleX, layer->presentationScaleX(t)) << t;
        EXPECT_EQ(shown.scaleY, layer->presentationScaleY(t)) << t;
    };
    layer->setValue(KeyPath::scale, 1);
    layer->setValue(KeyPath::rotationZ, 0.5);
    layer->addAnimation({KeyPath::scaleX, 0, 0.5, 0, 10, {}, FillMode::backwards}, "a");
    layer->addAnimation({KeyPath::scale, 2, 2, 0, 10, {}, FillMode::backwards}, "b");
    // Runs from 4 to 6, so the times 0, 5 and 7 below see it pending, running and over.
    layer->addAnimation({KeyPath::rotationZ, 1, 2, 4, 2, {}, FillMode::none}, "r");
    EXPECT_EQ(layer->presentationScaleX(5), 2);
    EXPECT_EQ(layer->presentationScaleY(5), 2);
    for (double t : {0.0, 5.0, 7.0}) expectSameShown(t);
    // Reusing key "b" drops the uniform scale of 2, so "a" shows through on x: halfway from 0 to
    // 0.5 is 0.25.
    layer->addAnimation({KeyPath::scaleY, 3, 3, 0, 10, {}, FillMode::backwards}, "b");
    EXPECT_EQ(layer->animations().size(), 3u);
    EXPECT_EQ(layer->presentationScaleX(5), 0.25);
    EXPECT_EQ(layer->presentationScaleY(5), 3);
    for (double t : {0.0, 5.0, 7.0}) expectSameShown(t);
    layer->removeFinishedAnimations(10);
    EXPECT_TRUE(layer->animations().empty());
    // With the animations gone, the stored scale shows again.
    EXPECT_EQ(layer->presentationScaleX(5), 1);
    expectSameShown(5);
}

TEST(Layer, TreeMembership) {
    auto parent = Layer::make(), other = Layer::make(), child = Layer::make();
    parent->addSublayer(child);
    other->addSublayer(child);  // moves it
    EXPECT_TRUE(parent->sublayers().empty());
    EXPECT_EQ(child->superlayer(), other.get());
    child->removeFromSuperlayer();
    EXPECT_TRUE(other->sublayers().empty());
    EXPECT_EQ(child->superlayer(), nullptr);
    // Frame is derived from bounds, position and anchor.
    child->anchorPoint = {0, 0.5};
    // The anchor has to be set first, as the position depends on it: x = 10 + 0 * 4 = 10 and y =
    // 20 + 0.5 * 6 = 23.
    child->setFrame({{10, 20}, {4, 6}});
    EXPECT_EQ(child->position, (Point{10, 23}));
    EXPECT_EQ(child->frame(), (Rect{{10, 20}, {4, 6}}));
}

}  // namespace
}  // namespace orvane
