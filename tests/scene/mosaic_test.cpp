// Mosaic layout: where heroes go, that every cell is covered once, and the order of draws.
#include <gtest/gtest.h>

#include <vector>

#include "scene/choosers.h"
#include "tests/scene/scene_fixture.h"

namespace orvane {
namespace {

const std::vector<Motif> vocabulary{Motif::quarter, Motif::circle, Motif::bars,
                                    Motif::half,    Motif::lens,   Motif::truchetBand};

TEST(MosaicLayout, HeroesInsideApartAndFirstEveryCellOnce) {
    const Size sizes[] = {{1920, 1080}, {1440, 900}, {1512, 982}, {300, 40}, {2560, 1080}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            fixture::Rig scene(size, 1, seed);
            scene.vocabulary = vocabulary;
            const std::vector<Spec> specs = scene.mosaicLayout();

            std::vector<int> covered(static_cast<std::size_t>(scene.grid.cols * scene.grid.rows),
                                     0);
            std::vector<Spec> heroes;
            bool tilesStarted = false;
            std::int64_t lastTileCell = -1;
            for (const Spec& s : specs) {
                ASSERT_GE(s.turns, 0);
                ASSERT_LT(s.turns, 4);
                if (s.span > 1) {
                    ASSERT_FALSE(tilesStarted) << "heroes come first";
                    ASSERT_TRUE(s.span == 2 || s.span == 3);
                    ASSERT_TRUE(heroMotifs.contains(s.motif));
                    ASSERT_GE(s.col, scene.grid.wholeCols.lower);
                    ASSERT_LE(s.col + s.span, scene.grid.wholeCols.upper);
                    ASSERT_GE(s.row, scene.grid.wholeRows.lower);
                    ASSERT_LE(s.row + s.span, scene.grid.wholeRows.upper);
                    // Not even corners touch: at least one whole cell between any two.
                    for (const Spec& h : heroes) {
                        const bool apart = s.col > h.col + h.span || h.col > s.col + s.span ||
                                           s.row > h.row + h.span || h.row > s.row + s.span;
                        ASSERT_TRUE(apart);
                    }
                    heroes.push_back(s);
                } else {
                    tilesStarted = true;
                    const std::int64_t cell = s.row * scene.grid.cols + s.col;
                    ASSERT_GT(cell, lastTileCell) << "tiles in row-major order";
                    lastTileCell = cell;
                }
                for (std::int64_t r = s.row; r < s.row + s.span; ++r)
                    for (std::int64_t c = s.col; c < s.col + s.span; ++c)
                        ++covered[static_cast<std::size_t>(r * scene.grid.cols + c)];
            }
            for (int count : covered) ASSERT_EQ(count, 1);
            // One hero per twelve whole cells at most.
            const std::int64_t area = scene.grid.wholeCols.count() * scene.grid.wholeRows.count();
            ASSERT_LE(static_cast<std::int64_t>(heroes.size()), area >= 12 ? area / 12 : 1);
        }
    }
}

// 3 x 2 cells: the hero covers columns 0-1 or 1-2 and the free column gets two tiles. Replayed
// draw by draw, including whose grounds each tile avoids: the hero's though it lies beside or
// above, the tile below, never a tile to the right or above.
TEST(MosaicLayout, DrawOrderAndAvoidedGrounds) {
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        auto scene = fixture::tinyScene(3, 2, seed);
        auto twin = fixture::tinyScene(3, 2, seed);
        scene->vocabulary = twin->vocabulary = vocabulary;
        const std::vector<Spec> specs = scene->mosaicLayout();

        SplitMix64& rng = twin->rng;
        // Area 6: one hero, span 2 without a draw, row 0 without a draw.
        const std::int64_t heroCol = rng.nextInt(2);
        const Motif heroMotif = twin->heroMotif();
        const std::int64_t heroTurns = rng.nextInt(4);
        const std::int64_t tileCol = heroCol == 0 ? 2 : 0;
        const Motif lowMotif = twin->tileMotif();
        const std::int64_t lowTurns = rng.nextInt(4);
        const Motif highMotif = twin->tileMotif();
        const std::int64_t highTurns = rng.nextInt(4);
        const Colors heroColors = twin->colors({});
        const Colors lowColors = twin->colors(std::vector<Ink>{heroColors.ground});
        const Colors highColors =
            twin->colors(std::vector<Ink>{lowColors.ground, heroColors.ground});

        const std::vector<Spec> expected{
            {heroCol, 0, 2, heroMotif, heroColors, heroTurns},
            {tileCol, 0, 1, lowMotif, lowColors, lowTurns},
            {tileCol, 1, 1, highMotif, highColors, highTurns},
        };
        ASSERT_EQ(specs, expected) << seed;
        ASSERT_EQ(scene->rng, twin->rng);
    }
}

TEST(MosaicLayout, NoHeroOnANarrowGridAndNoDrawsForIt) {
    // One row: every hero try gives up at once, so only tile draws are taken.
    auto scene = fixture::tinyScene(4, 1, 9);
    auto twin = fixture::tinyScene(4, 1, 9);
    scene->vocabulary = twin->vocabulary = vocabulary;
    const std::vector<Spec> specs = scene->mosaicLayout();
    ASSERT_EQ(specs.size(), 4u);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(specs[static_cast<std::size_t>(c)].span, 1);
        EXPECT_EQ(specs[static_cast<std::size_t>(c)].motif, twin->tileMotif());
        EXPECT_EQ(specs[static_cast<std::size_t>(c)].turns, twin->rng.nextInt(4));
    }
    // Each tile avoids only its left neighbour's ground.
    Colors left = twin->colors({});
    EXPECT_EQ(specs[0].colors, left);
    for (std::size_t c = 1; c < 4; ++c) {
        left = twin->colors(std::vector<Ink>{left.ground});
        EXPECT_EQ(specs[c].colors, left);
    }
    EXPECT_EQ(scene->rng, twin->rng);
}

}  // namespace
}  // namespace orvane
