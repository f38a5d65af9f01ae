/*
 * Checks what building a scene leaves behind before it is started: a grid fitted to the screen, a
 * grain image spread over tiles, and no blocks or timers. Each test constructs a scene from size,
 * scale and seed and only reads its accessors. Where randomness matters, a separate generator with
 * the same seed repeats the draws, which ties the grain to the very start of the sequence.
 * Changing how many draws the grain takes would therefore shift every later choice made from a
 * given seed.
 */
#include <gtest/gtest.h>

#include <limits>

#include "scene/orvane_scene.h"

namespace orvane {
namespace {

TEST(SceneConstruction, GridForScreenSizes) {
    struct Case {
        Size size;
        double scale;
        double cell;
        std::int64_t cols, rows;
        Point origin;
        IndexRange wholeCols, wholeRows;
        std::size_t tiles;
    };
    // In the first row the cell is 1080 / 5 = 216, and 1920 / 216 = 8.9 needs 9 columns. They span
    // 1944, so the origin is half the excess to the left, -12. Columns 0 and 8 are cut by the
    // screen, which leaves 1 up to but not including 8 as whole.
    const Case cases[] = {
        {{1920, 1080}, 2, 216, 9, 5, {-12, 0}, {1, 8}, {0, 5}, 60},
        {{1440, 900}, 2, 180, 8, 5, {0, 0}, {0, 8}, {0, 5}, 40},
        {{1512, 982}, 2, 196.5, 8, 5, {-30, -0.5}, {1, 7}, {0, 5}, 48},
        // A sliver under a thousandth of a cell gets no column of its own.
        {{1000.1, 1000}, 1, 200, 5, 5, {0, 0}, {0, 5}, {0, 5}, 9},
        // The 8-point minimum cell.
        {{300, 40}, 1, 8, 38, 5, {-2, 0}, {1, 37}, {0, 5}, 1},
        // Nothing whole: the whole ranges fall back to every line; -3.5 rounds away from 0.
        {{1, 1}, 1, 8, 1, 1, {-4, -4}, {0, 1}, {0, 1}, 1},
        // A scale below 1 is taken as 1.
        {{1440, 900}, 0.5, 180, 8, 5, {0, 0}, {0, 8}, {0, 5}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height << "@" << c.scale);
        OrvaneScene scene(c.size, c.scale, 1);
        EXPECT_EQ(scene.scale(), std::max(1.0, c.scale));
        const Grid& grid = scene.grid();
        EXPECT_EQ(grid.cell, c.cell);
        EXPECT_EQ(grid.cols, c.cols);
        EXPECT_EQ(grid.rows, c.rows);
        EXPECT_EQ(grid.origin, c.origin);
        EXPECT_EQ(grid.wholeCols, c.wholeCols);
        EXPECT_EQ(grid.wholeRows, c.wholeRows);
        EXPECT_EQ(scene.grainTileCount(), c.tiles);
        EXPECT_EQ(scene.root()->sublayers()[1]->sublayers().size(), c.tiles);
    }
}

TEST(SceneConstruction, StartsIdleWithTheGrainDrawn) {
    OrvaneScene scene({1920, 1080}, 2, 1);
    EXPECT_EQ(scene.blockCount(), 0u);
    EXPECT_EQ(scene.pendingTimers(), 0u);
    EXPECT_FALSE(scene.started());
    // Infinity stands for nothing scheduled, since no finite time reaches it.
    EXPECT_EQ(scene.nextBeat(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(scene.nextWave(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(scene.style(), Style::mosaic());
    EXPECT_EQ(scene.palette().name, "Classic");
    EXPECT_TRUE(scene.vocabulary().empty());
    // Content first and empty, the grain over it.
    const Layer& root = *scene.root();
    ASSERT_EQ(root.sublayers().size(), 2u);
    EXPECT_TRUE(root.sublayers()[0]->sublayers().empty());
    EXPECT_FLOAT_EQ(root.sublayers()[1]->opacity, 0.07f);
    // Compares addresses, not pixels: the tile has to show the scene's own image.
    EXPECT_EQ(root.sublayers()[1]->sublayers()[0]->contents.get(), &scene.grainImage());

    // The grain takes the generator's first 294,912 draws.
    SplitMix64 expected(1);
    for (int i = 0; i < 294912; ++i) expected.next();
    EXPECT_EQ(scene.rng(), expected);
}

TEST(SceneConstruction, SameInputsSameGrainAndSequence) {
    OrvaneScene first({1512, 982}, 2, 0xC0FFEE), second({1512, 982}, 2, 0xC0FFEE);
    OrvaneScene other({1512, 982}, 2, 0xC0FFEF);
    EXPECT_EQ(first.grainImage().pixels, second.grainImage().pixels);
    EXPECT_NE(first.grainImage().pixels, other.grainImage().pixels);
    EXPECT_EQ(first.rng(), second.rng());
    EXPECT_NE(first.rng(), other.rng());
}

TEST(SceneConstruction, GrainBytesAreTheMeanOfTwoDraws) {
    OrvaneScene scene({64, 64}, 1, 5);
    SplitMix64 rng(5);
    const auto& pixels = scene.grainImage().pixels;
    for (std::size_t i = 0; i < 1000; ++i) {
        double u1 = rng.unit();
        double u2 = rng.unit();
        // The cast truncates: draws of 0.5 and 0.75 give 0.625 * 255 = 159.375, stored as 159.
        EXPECT_EQ(pixels[i], static_cast<std::uint8_t>((u1 + u2) * 0.5 * 255)) << i;
    }
}

}  // namespace
}  // namespace orvane
