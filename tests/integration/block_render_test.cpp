// Blocks as they show on screen: where a turned motif lands and what a turn in progress shows.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "compositor/compositor.h"
#include "geometry/block.h"

namespace orvane {
namespace {

constexpr double pi = std::numbers::pi;
const Colors inks{Ink::paper, Ink::blue, Ink::red};
const Color backdrop{0.5, 0.5, 0.5, 1};

// A 100-point block at (20, 10) on a grey backdrop of 140 x 120 points, drawn at scale 1.
struct Stage {
    LayerRef root = Layer::make("root");
    Block block;
    Compositor compositor{140, 120, 1};

    explicit Stage(Motif motif, std::int64_t turns = 0)
        : block(Spec{.motif = motif, .colors = inks, .turns = turns}, {{20, 10}, {100, 100}}, 1) {
        root->setFrame({{0, 0}, {140, 120}});
        root->backgroundColor = backdrop;
        root->addSublayer(block.layer);
    }

    // The colour shown at a point given in the block's own coordinates (y up), or outside it.
    Rgba8 at(double t, Point inBlock) {
        compositor.render(*root, t);
        int x = static_cast<int>(std::floor(20 + inBlock.x));
        int y = static_cast<int>(std::floor(120 - (10 + inBlock.y)));
        return compositor.frame().at(x, y);
    }
};

::testing::AssertionResult shows(Rgba8 pixel, Color expected) {
    auto byte = [](double v) { return static_cast<int>(std::lround(v * 255)); };
    int want[4] = {byte(expected.red), byte(expected.green), byte(expected.blue),
                   byte(expected.alpha)};
    int got[4] = {pixel.r, pixel.g, pixel.b, pixel.a};
    for (int i = 0; i < 4; ++i)
        if (std::abs(want[i] - got[i]) > 2)
            return ::testing::AssertionFailure()
                   << "pixel (" << got[0] << ", " << got[1] << ", " << got[2] << ", " << got[3]
                   << "), expected (" << want[0] << ", " << want[1] << ", " << want[2] << ", "
                   << want[3] << ")";
    return ::testing::AssertionSuccess();
}

TEST(BlockOnScreen, PositiveTurnsCarryTheQuarterDiscCounterClockwise) {
    struct Case {
        std::int64_t turns;
        Point discCorner, emptyCorner;
    };
    const std::vector<Case> cases = {
        {0, {3, 3}, {90, 90}},  {1, {97, 3}, {10, 90}}, {2, {97, 97}, {10, 10}},
        {3, {3, 97}, {90, 10}}, {5, {97, 3}, {10, 90}}, {-1, {3, 97}, {90, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("turns " + std::to_string(c.turns));
        Stage stage(Motif::quarter, c.turns);
        EXPECT_TRUE(shows(stage.at(0, c.discCorner), colorOf(Ink::blue)));
        EXPECT_TRUE(shows(stage.at(0, c.emptyCorner), colorOf(Ink::paper)));
    }
}

TEST(BlockOnScreen, RolesAndStackingShowTheirInks) {
    Stage dot(Motif::quarterDot);
    EXPECT_TRUE(shows(dot.at(0, {10, 10}), colorOf(Ink::blue)));
    EXPECT_TRUE(shows(dot.at(0, {95, 95}), colorOf(Ink::red)));
    EXPECT_TRUE(shows(dot.at(0, {75, 75}), colorOf(Ink::paper)));
    Stage target(Motif::target);
    EXPECT_TRUE(shows(target.at(0, {50, 50}), colorOf(Ink::red)));  // b drawn over a
    EXPECT_TRUE(shows(target.at(0, {50, 80}), colorOf(Ink::blue)));
    EXPECT_TRUE(shows(target.at(0, {50, -5}), backdrop));  // nothing outside the block
}

TEST(BlockOnScreen, MidTurnClipsToTheSquareAndShowsGroundInTheCorners) {
    Stage stage(Motif::quarter);
    // Half-way through a linear quarter turn the art stands at 45 degrees.
    BasicAnimation turn{.keyPath = KeyPath::rotationZ,
                        .fromValue = 0,
                        .toValue = pi / 2,
                        .beginTime = 10,
                        .duration = 1,
                        .fillMode = FillMode::backwards};
    stage.block.art->setValue(KeyPath::rotationZ, pi / 2);
    stage.block.art->addAnimation(turn, "turn");

    // The art's square, turned, leaves all four corners of the block to the ground.
    for (Point corner : {Point{3, 3}, Point{97, 3}, Point{97, 97}, Point{3, 97}})
        EXPECT_TRUE(shows(stage.at(10.5, corner), colorOf(Ink::paper)))
            << corner.x << ", " << corner.y;
    // The disc's edge swung below the block's bottom is clipped away; inside it shows.
    EXPECT_TRUE(shows(stage.at(10.5, {50, 3}), colorOf(Ink::blue)));
    EXPECT_TRUE(shows(stage.at(10.5, {50, -5}), backdrop));
    // Before the turn begins, the from-angle holds.
    EXPECT_TRUE(shows(stage.at(9, {3, 3}), colorOf(Ink::blue)));
    EXPECT_TRUE(shows(stage.at(9, {90, 90}), colorOf(Ink::paper)));
}

}  // namespace
}  // namespace orvane
