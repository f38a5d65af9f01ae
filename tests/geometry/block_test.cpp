// The layer tree a block builds for its spec.
#include "geometry/block.h"

#include <gtest/gtest.h>

#include <numbers>

namespace orvane {
namespace {

constexpr double pi = std::numbers::pi;

// The colors are listed as ground, then the ink for role a, then the ink for role b.
Spec specOf(Motif motif, std::int64_t turns = 0,
            Colors colors = {Ink::paper, Ink::blue, Ink::red}) {
    Spec spec;
    spec.motif = motif;
    spec.colors = colors;
    spec.turns = turns;
    return spec;
}

const ShapeLayer& shapeAt(const Block& block, std::size_t i) {
    // The reference points into the block's layer tree, so the block must outlive it. An index
    // past the last shape makes at() throw.
    return *block.art->sublayers().at(i)->asShapeLayer();
}

TEST(Block, PlainShowsGroundOnly) {
    Block block(specOf(Motif::plain, 0, {Ink::yellow, Ink::blue, Ink::red}), {{0, 0}, {50, 50}}, 2);
    EXPECT_EQ(block.layer->backgroundColor, colorOf(Ink::yellow));
    EXPECT_TRUE(block.layer->masksToBounds);
    // Even with nothing to draw, the art layer exists as the only sublayer. It has no background
    // of its own, so the ground color of the outer layer shows through.
    ASSERT_EQ(block.layer->sublayers().size(), 1u);
    EXPECT_EQ(block.layer->sublayers()[0], block.art);
    EXPECT_TRUE(block.art->sublayers().empty());
    EXPECT_FALSE(block.art->backgroundColor.has_value());
    EXPECT_EQ(block.busyUntil, 0);
    EXPECT_EQ(block.layer->superlayer(), nullptr);
    EXPECT_TRUE(block.art->animations().empty());
}

TEST(Block, FrameAndArtCoverTheCell) {
    // A span-2 block at grid cell (1, 2) of a 30-point grid with origin (5, 7).
    Spec spec = specOf(Motif::quarter);
    spec.col = 1, spec.row = 2, spec.span = 2;
    // Origin plus cell size times cell index: x = 5 + 30 = 35 and y = 7 + 60 = 67, with a side of
    // 2 * 30 = 60.
    Rect frame{{5 + 30 * 1, 7 + 30 * 2}, {60, 60}};
    Block block(spec, frame, 2);
    EXPECT_EQ(block.spec, spec);
    EXPECT_EQ(block.layer->frame(), frame);
    EXPECT_EQ(block.layer->bounds, (Rect{{0, 0}, {60, 60}}));
    EXPECT_EQ(block.art->frame(), (Rect{{0, 0}, {60, 60}}));
    // A centered anchor makes the art turn about the middle of the square, so quarter turns keep
    // it over the cell.
    EXPECT_EQ(block.art->anchorPoint, (Point{0.5, 0.5}));
    const ShapeLayer& shape = shapeAt(block, 0);
    EXPECT_EQ(shape.frame(), (Rect{{0, 0}, {60, 60}}));
    // The outline is drawn for the block's own side: a quarter disc of radius 60.
    EXPECT_NEAR(shape.path.area(), pi * 60 * 60 / 4, 1.0);
    // (59, 1) lies 59.01 from the corner, just inside the radius of 60, while (45, 45) lies 63.64
    // away.
    EXPECT_TRUE(shape.path.contains({59, 1}));
    EXPECT_FALSE(shape.path.contains({45, 45}));
}

TEST(Block, RotationIsTheTurnCountUnreduced) {
    struct Case {
        std::int64_t turns;
        double radians;
    };
    // Five turns must give 5 * pi / 2 and not pi / 2, although both look the same at rest.
    // Negative counts keep their sign.
    for (Case c : {Case{0, 0}, Case{1, pi / 2}, Case{3, 3 * pi / 2}, Case{5, 5 * pi / 2},
                   Case{-1, -pi / 2}, Case{8, 4 * pi}}) {
        Block block(specOf(Motif::quarter, c.turns), {{0, 0}, {40, 40}}, 1);
        EXPECT_DOUBLE_EQ(block.art->value(KeyPath::rotationZ), c.radians) << c.turns;
        EXPECT_EQ(block.spec.turns, c.turns);
    }
    // The shapes themselves stay unturned; only the art layer rotates.
    Block turned(specOf(Motif::quarter, 1), {{0, 0}, {40, 40}}, 1);
    EXPECT_EQ(shapeAt(turned, 0).rotationZ, 0);
    EXPECT_EQ(turned.layer->rotationZ, 0);
}

TEST(Block, ShapesStackInPartOrderFilledByRole) {
    Block block(specOf(Motif::quarterDot, 0, {Ink::paper, Ink::blue, Ink::red}),
                {{0, 0}, {100, 100}}, 1);
    // ASSERT rather than EXPECT, so that a wrong count ends the test before shapes are looked up
    // by index.
    ASSERT_EQ(block.art->sublayers().size(), 2u);
    // Bottom: the big quarter in ink a; top: the dot in ink b.
    EXPECT_EQ(shapeAt(block, 0).fillColor, colorOf(Ink::blue));
    EXPECT_TRUE(shapeAt(block, 0).path.contains({10, 10}));
    EXPECT_EQ(shapeAt(block, 1).fillColor, colorOf(Ink::red));
    EXPECT_TRUE(shapeAt(block, 1).path.contains({95, 95}));

    // Each of the four petals has role a, so the third color, red, appears on none of them.
    Block petals(specOf(Motif::petals, 0, {Ink::black, Ink::yellow, Ink::red}),
                 {{0, 0}, {100, 100}}, 1);
    ASSERT_EQ(petals.art->sublayers().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(shapeAt(petals, i).fillColor, colorOf(Ink::yellow));
}

}  // namespace
}  // namespace orvane
