// Compositions: the opening's fixed branches, the reveal wave's timing, style and palette
// changes, the pattern layout and the handover.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/hypot.h"
#include "scene/choosers.h"
#include "tests/scene/scene_fixture.h"

namespace orvane {
namespace {

// The wave formula, from the blocks alone: d * 1.9 / D after `at`, plus up to 0.06.
void expectWaveTiming(const fixture::Rig& scene, const CompositionReport& report) {
    // Distances are gathered in a first pass because each block's delay is scaled by the farthest
    // one, which is known only after all have been measured.
    std::vector<double> distances;
    for (const BlockRef& block : scene.blocks) {
        const Point c = centreOf(block->spec);
        double d = 0;
        if (report.wave.kind == Wave::Kind::radial) {
            d = exactHypot(c.x - report.wave.focus.x, c.y - report.wave.focus.y);
        } else {
            // Edges 0 and 1 measure from column 0 and row 0, edges 2 and 3 from the opposite
            // sides. On nine columns a centre at x = 0.5 is 0.5 from edge 0 and 8.5 from edge 2.
            const double byEdge[] = {c.x, c.y, static_cast<double>(scene.grid.cols) - c.x,
                                     static_cast<double>(scene.grid.rows) - c.y};
            d = byEdge[report.wave.edge];
        }
        distances.push_back(d);
    }
    // The floor keeps the division below defined when every centre lies on the focus, as on a grid
    // of one cell: the delay is then 0 / 0.001 = 0.
    const double farthest = std::max(0.001, *std::max_element(distances.begin(), distances.end()));
    ASSERT_EQ(report.reveals.size(), scene.blocks.size());
    double waveEnd = report.at;
    for (std::size_t i = 0; i < scene.blocks.size(); ++i) {
        // The jitter is recovered by subtracting the distance term from the start. That
        // subtraction rounds, hence the small tolerance on both limits.
        const double jitter = report.reveals[i].start - (report.at + distances[i] * 1.9 / farthest);
        ASSERT_GE(jitter, -1e-12);
        ASSERT_LT(jitter, 0.06 + 1e-12);
        ASSERT_EQ(scene.blocks[i]->busyUntil, report.reveals[i].start + 1.15);
        waveEnd = std::max(waveEnd, scene.blocks[i]->busyUntil);

        const Reveal reveal = report.reveals[i].reveal;
        if (report.wave.kind == Wave::Kind::sweep) {
            ASSERT_EQ(reveal, Reveal::wipe(report.wave.edge));
        } else {
            const Point c = centreOf(scene.blocks[i]->spec);
            const bool right = report.wave.focus.x >= c.x, up = report.wave.focus.y >= c.y;
            // The iris opens from the block's corner nearest the focus. A block centred at (0.5,
            // 0.5) with the focus at (4.5, 2.5) has it to the right and up, which gives corner 2.
            // Ties count as right and up, so a block centred on the focus also gets 2.
            ASSERT_EQ(reveal, Reveal::iris(right ? (up ? 2 : 1) : (up ? 3 : 0)));
        }
    }
    EXPECT_EQ(report.handoverAt, waveEnd + 0.1);
    EXPECT_EQ(report.nextBeat, waveEnd + 0.8);
    // The worst case adds up to 1.9 for the farthest block, 0.06 of jitter, 1.15 of reveal and the
    // 0.8 pause: 3.91.
    EXPECT_LE(report.nextBeat, report.at + 3.91 + 1e-9);
    EXPECT_GE(report.nextWave, report.at + 28);
    EXPECT_LT(report.nextWave, report.at + 40);
}

// The opening draws nothing for style, palette or focus: vocabulary, layout, one jitter per
// block and the next wave, in that order.
TEST(Composition, OpeningIsAClassicMosaicFromTheCentre) {
    auto scene = fixture::screenScene(21);
    // The twin starts from the same seed and takes the expected draws by hand. Any extra, missing
    // or reordered draw in recompose shifts what follows and shows up in a later comparison.
    auto twin = fixture::screenScene(21);
    const CompositionReport report = scene->recompose(10);

    EXPECT_EQ(scene->style, Style::mosaic());
    EXPECT_EQ(scene->palette.name, "Classic");
    EXPECT_EQ(report.wave, Wave::radial(4.5, 2.5));

    std::vector<Motif> pool;
    for (Motif m : allMotifs())
        if (m != Motif::plain && m != Motif::truchet) pool.push_back(m);
    for (int i = 0; i < 6; ++i) {
        // Weights are rebuilt each round because the motif just taken has left the pool. The erase
        // keeps the remaining order, which matters since the weighted draw returns a position in
        // the list.
        std::vector<double> weights;
        for (Motif m : pool) weights.push_back(motifWeight(m));
        const std::size_t k = *twin->rng.weighted(weights);
        twin->vocabulary.push_back(pool[k]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
    }
    EXPECT_EQ(scene->vocabulary, twin->vocabulary);
    // The layout reads the twin's vocabulary when it picks motifs, so the vocabulary has to be
    // filled before this call.
    const std::vector<Spec> specs = twin->mosaicLayout();
    ASSERT_EQ(scene->blocks.size(), specs.size());
    for (std::size_t i = 0; i < specs.size(); ++i) EXPECT_EQ(scene->blocks[i]->spec, specs[i]);
    // One jitter draw per block, in list order, added after the distance term.
    const double farthest = exactHypot(4.0, 2.0);
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const Point c = centreOf(specs[i]);
        const double d = exactHypot(c.x - 4.5, c.y - 2.5);
        // Starts are compared for exact equality, so the grouping has to match as well: the
        // distance term is added to 10 first and the jitter afterwards. Another order could differ
        // in the last bit.
        double start = 10 + (d * 1.9) / farthest;
        start = start + twin->rng.unit() * 0.06;
        EXPECT_EQ(report.reveals[i].start, start) << i;
    }
    EXPECT_EQ(report.nextWave, 10 + (twin->rng.unit() * 12 + 28));
    EXPECT_EQ(scene->rng, twin->rng);

    // 9 x 5 from (4.5, 2.5): the corner tiles are farthest, hypot(4, 2), and start last.
    expectWaveTiming(*scene, report);
    for (std::size_t i = 0; i < scene->blocks.size(); ++i) {
        const Spec& s = scene->blocks[i]->spec;
        // Columns 0 and 8 lie outside the whole columns 1..<8 that heroes keep to, so a corner
        // block has span 1 and its centre is exactly 4 columns and 2 rows from the focus.
        if ((s.col == 0 || s.col == 8) && (s.row == 0 || s.row == 4)) {
            EXPECT_GE(report.reveals[i].start - 10, 1.9 - 1e-12);
            EXPECT_LT(report.reveals[i].start - 10, 1.96);
        }
        // A tile on the focus opens from corner 2 at once.
        if (s.col == 4 && s.row == 2 && s.span == 1) {
            EXPECT_LT(report.reveals[i].start - 10, 0.06);
            EXPECT_EQ(report.reveals[i].reveal, Reveal::iris(2));
        }
    }

    // The handover only clears masks: there was nothing before.
    ASSERT_EQ(scene->timers.size(), 1u);
    EXPECT_EQ(scene->timers.entries()[0].at, report.handoverAt);
    EXPECT_EQ(scene->content->sublayers().size(), scene->blocks.size());
    EXPECT_EQ(scene->timers.runDue(report.handoverAt), 1u);
    EXPECT_EQ(scene->content->sublayers().size(), scene->blocks.size());
    for (const BlockRef& block : scene->blocks) EXPECT_EQ(block->layer->mask, nullptr);
}

TEST(Composition, SuccessionRules) {
    auto scene = fixture::screenScene(5);
    // Running the opening's handover empties the queue, so that each round below finds exactly one
    // due timer.
    scene->timers.runDue(scene->recompose(0).handoverAt);
    int patterns = 0, sweeps = 0, corners = 0;
    for (int i = 1; i <= 300; ++i) {
        const Style style = scene->style;
        const std::string_view palette = scene->palette.name;
        // The old list is copied before recompose replaces it, so its layers can still be
        // inspected after the handover.
        const std::vector<BlockRef> previous = scene->blocks;
        // Rounds are 40 apart, while a handover comes at most 1.9 + 0.06 + 1.15 + 0.1 = 3.21 after
        // its start, so waves do not overlap.
        const double at = 40.0 * i;
        const CompositionReport report = scene->recompose(at);

        // Never the same pattern twice, the palette always new.
        if (style.kind == StyleKind::pattern) {
            ASSERT_NE(scene->style, style);
        }
        ASSERT_NE(scene->palette.name, palette);
        if (scene->style.kind == StyleKind::pattern) {
            ++patterns;
            const auto& candidates = patternMotifs();
            ASSERT_NE(std::find(candidates.begin(), candidates.end(), scene->style.motif),
                      candidates.end());
        }
        // Six distinct motifs, never plain or truchet.
        std::vector<Motif> vocabulary = scene->vocabulary;
        ASSERT_EQ(vocabulary.size(), 6u);
        // adjacent_find sees only neighbouring duplicates, so the copy is sorted first.
        std::sort(vocabulary.begin(), vocabulary.end());
        ASSERT_EQ(std::adjacent_find(vocabulary.begin(), vocabulary.end()), vocabulary.end());
        for (Motif m : vocabulary) ASSERT_TRUE(m != Motif::plain && m != Motif::truchet);

        expectWaveTiming(*scene, report);
        if (report.wave.kind == Wave::Kind::sweep) ++sweeps;
        if (report.wave.kind == Wave::Kind::radial &&
            (report.wave.focus.x == 0 || report.wave.focus.x == 9) &&
            (report.wave.focus.y == 0 || report.wave.focus.y == 5))
            ++corners;

        // The handover removes the previous blocks' layers and clears the new masks.
        EXPECT_EQ(scene->timers.entries().back().at, report.handoverAt);
        EXPECT_EQ(scene->timers.runDue(report.handoverAt), 1u);
        for (const BlockRef& old : previous) ASSERT_EQ(old->layer->superlayer(), nullptr);
        for (const BlockRef& block : scene->blocks) ASSERT_EQ(block->layer->mask, nullptr);
    }
    // Both styles and the wave kinds all turn up.
    EXPECT_GT(patterns, 30);
    // The seed is fixed, so the counts repeat from run to run. The limits are wide so that they
    // check the mix of styles and waves over 300 rounds, not an exact rate.
    EXPECT_LT(patterns, 200);
    EXPECT_GT(sweeps, 30);
    EXPECT_GT(corners, 30);
}

TEST(Composition, SweepFromTheLeftOnNineByFive) {
    // Recompose until a sweep from edge 0 comes up; every column then starts in step.
    auto scene = fixture::screenScene(2);
    // The opening is a fixed radial wave, so it is spent before the search for a sweep begins.
    scene->recompose(0);
    for (int i = 1; i < 400; ++i) {
        const CompositionReport report = scene->recompose(100.0 * i);
        if (!(report.wave == Wave::sweep(0))) continue;
        for (std::size_t b = 0; b < scene->blocks.size(); ++b) {
            const Spec& s = scene->blocks[b]->spec;
            EXPECT_EQ(report.reveals[b].reveal, Reveal::wipe(0));
            // Heroes are skipped because their centre is not half a column in: span 2 at column 3
            // is centred at 4, not 3.5.
            if (s.span != 1) continue;
            // The farthest centre is that of column 8, at 8.5, since no hero reaches the last
            // column. Column 0 is therefore delayed by 0.5 * 1.9 / 8.5, about 0.11, and column 8
            // by the full 1.9.
            const double lag = report.reveals[b].start - report.at -
                               (static_cast<double>(s.col) + 0.5) * 1.9 / 8.5;
            EXPECT_GE(lag, -1e-12);
            EXPECT_LT(lag, 0.06);
        }
        return;
    }
    // Reached only if no round matched. Without it the test would pass with nothing checked.
    FAIL() << "no sweep from edge 0";
}

TEST(Composition, OneCellGrid) {
    fixture::Rig scene({1, 1}, 1, 3);
    const CompositionReport report = scene.recompose(7);
    ASSERT_EQ(scene.blocks.size(), 1u);
    EXPECT_EQ(report.wave, Wave::radial(0.5, 0.5));
    EXPECT_EQ(report.reveals[0].reveal, Reveal::iris(2));  // centred on the focus
    EXPECT_GE(report.reveals[0].start, 7);
    EXPECT_LT(report.reveals[0].start, 7.06);
}

TEST(PatternLayout, OneSchemeWithFewVariations) {
    struct Case {
        Motif motif;
        bool groundSwaps;
    };
    const Case cases[] = {{Motif::quarter, true},
                          {Motif::triangle, true},
                          {Motif::lens, false},
                          {Motif::truchet, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(motifName(c.motif));
        fixture::Rig scene({3000, 1000}, 1, 17);  // 15 x 5
        fixture::Rig twin({3000, 1000}, 1, 17);
        const std::vector<Spec> specs = scene.patternLayout(c.motif);

        // The scheme is drawn once for the whole layout, before any tile: the ground, then a
        // figure on it, then a second figure on both.
        const Ink g = allInks[*twin.rng.weighted(twin.palette.ground)];
        const Ink a = twin.figure(std::vector<Ink>{g}, {});
        const Ink b = twin.figure(std::vector<Ink>{g, a}, {});
        ASSERT_EQ(specs.size(), static_cast<std::size_t>(scene.grid.cols * scene.grid.rows));
        for (std::size_t i = 0; i < specs.size(); ++i) {
            const Spec& s = specs[i];
            ASSERT_EQ(s.col, static_cast<std::int64_t>(i) % scene.grid.cols);
            ASSERT_EQ(s.row, static_cast<std::int64_t>(i) / scene.grid.cols);
            ASSERT_EQ(s.span, 1);
            ASSERT_EQ(s.motif, c.motif);
            Colors expected{g, a, b};
            // The figure swap is drawn for every tile. The ground swap is drawn only when that one
            // misses and the motif allows it, so its real rate is 0.94 * 0.14, about 13%, or some
            // 10 of 75 tiles. Testing groundSwaps first keeps the twin from taking a draw that the
            // layout does not take.
            if (twin.rng.unit() < 0.06) {
                expected = {g, b, a};
            } else if (c.groundSwaps && twin.rng.unit() < 0.14) {
                expected = {a, g, b};
            }
            ASSERT_EQ(s.colors, expected);
            ASSERT_EQ(s.turns, twin.rng.nextInt(4));
        }
        EXPECT_EQ(scene.rng, twin.rng);

        // What the layout made, counted from its own output: the scheme dominates, the figure
        // swap shows on every motif and the ground swap only on the four that allow it.
        int plain = 0, swapped = 0, grounded = 0;
        for (const Spec& s : specs) {
            if (s.colors == Colors{g, a, b}) ++plain;
            if (s.colors == Colors{g, b, a}) ++swapped;
            if (s.colors == Colors{a, g, b}) ++grounded;
        }
        // The three inks are distinct, so no tile can match two arrangements, and a full sum means
        // no tile has a fourth.
        EXPECT_EQ(plain + swapped + grounded, static_cast<int>(specs.size()));
        EXPECT_GT(plain, static_cast<int>(specs.size()) / 2);
        EXPECT_GT(swapped, 0);
        if (c.groundSwaps) {
            EXPECT_GT(grounded, 0);
        } else {
            EXPECT_EQ(grounded, 0);
        }
    }
}

}  // namespace
}  // namespace orvane
