// Beats and their events: which blocks they may touch, the draws they take, the fallback and
// the next beat.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "tests/scene/scene_fixture.h"

namespace orvane {
namespace {

using fixture::placeBlocks;
using fixture::stepsBetween;
using fixture::tile;

// Later than every time these tests use, yet finite, so a block made busy here can be told from a
// replaced one, whose busy time is infinite.
constexpr double busy = 1e9;

const std::vector<Motif> mixedMotifs{Motif::quarter, Motif::circle, Motif::band,
                                     Motif::half,    Motif::plain,  Motif::triangleDot,
                                     Motif::lens,    Motif::petals, Motif::arc};

// Fills the grid with one-cell tiles, taking the nine motifs in turn without starting again at a
// new row. The vocabulary has two motifs that the fill does not use, bars and arch.
void fillMixed(fixture::Rig& scene) {
    std::vector<Spec> specs;
    std::size_t i = 0;
    for (std::int64_t r = 0; r < scene.grid.rows; ++r)
        for (std::int64_t c = 0; c < scene.grid.cols; ++c)
            specs.push_back(tile(c, r, mixedMotifs[i++ % mixedMotifs.size()],
                                 {Ink::paper, Ink::red, Ink::blue}));
    placeBlocks(scene, specs);
    scene.vocabulary = {Motif::quarter, Motif::half, Motif::arc,
                        Motif::lens,    Motif::bars, Motif::arch};
}

// Runs 600 beats, all at time 10, on one scene whose generator carries on from trial to trial
// while the style alternates. The blocks are recorded by cell before each beat, because the report
// names cells and a replacement puts a new block there.
TEST(Beat, EventsTouchOnlyFreeBlocksAndNextBeatFollowsTheStyle) {
    auto scene = fixture::screenScene(3);
    SplitMix64 chooser(99);  // which blocks are busy, apart from the scene's own draws
    std::map<BeatEvent, int> seen;
    for (int trial = 0; trial < 600; ++trial) {
        const bool mosaic = trial % 2 == 0;
        scene->style = mosaic ? Style::mosaic() : Style::pattern(Motif::quarter);
        fillMixed(*scene);
        const double u = 10;
        std::map<std::pair<std::int64_t, std::int64_t>, BlockRef> before;
        std::set<const Block*> busyBefore;
        for (const BlockRef& block : scene->blocks) {
            // About 40 in 100 blocks are busy until 10.01, 10 in 100 until exactly 10, and the
            // rest have been free since 0. The middle group would expose a comparison that counts
            // the end time itself as busy.
            const double pick = chooser.unit();
            // Busy until exactly u counts as free.
            block->busyUntil = pick < 0.4 ? u + 0.01 : (pick < 0.5 ? u : 0);
            before[{block->spec.col, block->spec.row}] = block;
            if (block->busyUntil > u) busyBefore.insert(block.get());
        }

        const BeatReport report = scene->beat(u);
        ++seen[report.event];
        if (mosaic) {
            // The wait is 2.4 + 1.4 * draw for a mosaic and 1.8 + 1.2 * draw for a pattern, with a
            // draw from 0 up to but not including 1.
            ASSERT_GE(report.nextBeat, u + 2.4);
            ASSERT_LT(report.nextBeat, u + 3.8);
        } else {
            ASSERT_GE(report.nextBeat, u + 1.8);
            ASSERT_LT(report.nextBeat, u + 3.0);
        }
        const std::set<BeatEvent> allowed =
            mosaic ? std::set<BeatEvent>{BeatEvent::lineTurn, BeatEvent::scatterReplace,
                                         BeatEvent::motifWave, BeatEvent::lineRecolor}
                   : std::set<BeatEvent>{BeatEvent::lineTurn, BeatEvent::ripple,
                                         BeatEvent::turnScatter, BeatEvent::figureSwap};
        ASSERT_TRUE(allowed.count(report.event));

        std::set<const Block*> touched;
        for (const BlockAction& action : report.actions) {
            const BlockRef& block = before.at({action.col, action.row});
            ASSERT_FALSE(busyBefore.count(block.get())) << "acted on a busy block";
            ASSERT_TRUE(touched.insert(block.get()).second) << "acted on a block twice";
            ASSERT_GE(action.at, u);
            // Turning a motif that looks the same after a quarter turn would show nothing, so such
            // a block must be left alone. Any other kind of action replaces the block, which
            // leaves the old one busy for ever.
            if (action.kind == BlockAction::Kind::turn) {
                ASSERT_FALSE(quarterSymmetric.contains(block->spec.motif));
            } else {
                ASSERT_EQ(block->busyUntil, std::numeric_limits<double>::infinity());
            }
        }
        // A scatter replacement always finds free blocks here.
        if (report.fallback) {
            ASSERT_NE(report.event, BeatEvent::scatterReplace);
        }
    }
    // Each style has four events and lineTurn is in both, which makes seven, so every allowed
    // event must have come up at least once.
    EXPECT_EQ(seen.size(), 7u);
}

// The beat's own sequence when its event finds nothing: the event's draws, one scatter turn
// (which also finds nothing), then the next-beat draw.
TEST(Beat, FallbackRunsOneScatterTurnThenSchedules) {
    // The twin has the same seed and blocks, so it can repeat the beat's draws one step at a time.
    // With every block busy, the event and the scatter turn both return false but still take their
    // draws.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        auto scene = fixture::screenScene(seed);
        auto twin = fixture::screenScene(seed);
        for (auto* s : {scene.get(), twin.get()}) {
            s->style = seed % 2 ? Style::mosaic() : Style::pattern(Motif::half);
            fillMixed(*s);
            for (const BlockRef& block : s->blocks) block->busyUntil = busy;
        }
        const BeatReport report = scene->beat(20);
        EXPECT_TRUE(report.fallback);
        EXPECT_TRUE(report.actions.empty());

        // This is the draw that picks the event. Its value is not needed, as the report names the
        // event, but leaving it out would put the later draws one step out.
        twin->rng.unit();
        EXPECT_FALSE(twin->runEvent(report.event, 20));
        EXPECT_FALSE(twin->turnScatter(20));
        const double scaleOfWait = seed % 2 ? 1.4 : 1.2;
        const double least = seed % 2 ? 2.4 : 1.8;
        // For a draw of 0.5 in a mosaic this is 20 + (2.4 + 0.7) = 23.1. Equal generators
        // afterwards show that the beat drew nothing more.
        EXPECT_EQ(report.nextBeat, 20 + (least + scaleOfWait * twin->rng.unit()));
        EXPECT_EQ(scene->rng, twin->rng);
    }
}

TEST(Beat, FallbackActionsComeLastAndTurnOneWay) {
    // Busy half blocks and free arcs: a motif wave that picks half turns nothing, and the
    // scatter turn that follows may turn arcs.
    int checked = 0;
    // Looks for five seeds that give a fallback with at least one turn and passes over the others.
    // The count is checked at the end, since a run that found none would otherwise pass with
    // nothing tested.
    for (std::uint64_t seed = 1; seed <= 400 && checked < 5; ++seed) {
        auto scene = fixture::screenScene(seed);
        std::vector<Spec> specs;
        for (std::int64_t r = 0; r < scene->grid.rows; ++r)
            for (std::int64_t c = 0; c < scene->grid.cols; ++c)
                specs.push_back(tile(c, r, (c + r) % 2 ? Motif::half : Motif::arc));
        placeBlocks(*scene, specs);
        for (const BlockRef& block : scene->blocks)
            if (block->spec.motif == Motif::half) block->busyUntil = busy;
        const BeatReport report = scene->beat(30);
        if (!report.fallback || report.actions.empty()) continue;
        ++checked;
        for (const BlockAction& action : report.actions) {
            EXPECT_EQ(action.kind, BlockAction::Kind::turn);
            EXPECT_EQ(action.by, report.actions[0].by);
            EXPECT_EQ((action.col + action.row) % 2, 0);  // an arc
            EXPECT_GE(action.at, 30);
            EXPECT_LT(action.at, 31.2);
        }
    }
    EXPECT_EQ(checked, 5);
}

// Each event gets a scene in which it can do nothing and must still take a fixed number of draws.
// One more or less would shift what the same seed produces afterwards.
TEST(BeatEvents, DrawsTakenWhenNothingActs) {
    struct Case {
        const char* name;
        std::int64_t cols, rows;
        bool withBlocks;
        std::function<bool(fixture::Rig&)> event;
        // Generator steps taken before the event gives up. In the one-cell cases two go on the
        // line, for row or column and for forward or backward, as a single row or column needs no
        // draw for its index; lineTurn adds one for the turn's direction.
        int steps;
    };
    const Case cases[] = {
        {"turnScatter, no blocks", 3, 3, false, [](fixture::Rig& s) { return s.turnScatter(5); },
         1},
        {"turnScatter, all busy", 3, 3, true, [](fixture::Rig& s) { return s.turnScatter(5); }, 1},
        {"scatterReplace, no free block", 3, 3, true,
         [](fixture::Rig& s) { return s.scatterReplace(5); }, 1},
        {"figureSwap, no free block", 3, 3, true, [](fixture::Rig& s) { return s.figureSwap(5); },
         1},
        {"motifWave, one motif all busy", 3, 3, true,
         [](fixture::Rig& s) { return s.motifWave(5); }, 3},
        {"ripple, one row", 5, 1, true, [](fixture::Rig& s) { return s.ripple(5); }, 3},
        {"lineTurn, one cell", 1, 1, true, [](fixture::Rig& s) { return s.lineTurn(5); }, 3},
        {"lineRecolor, one cell", 1, 1, true, [](fixture::Rig& s) { return s.lineRecolor(5); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = fixture::tinyScene(c.cols, c.rows);
        if (c.withBlocks) {
            fixture::fillGrid(*scene, Motif::quarter);
            for (const BlockRef& block : scene->blocks) block->busyUntil = busy;
        }
        const SplitMix64 before = scene->rng;
        EXPECT_FALSE(c.event(*scene));
        EXPECT_EQ(stepsBetween(before, scene->rng), c.steps);
    }
}

// One row of five: busy quarter, circle, busy band, band, quarter. The first three are
// skipped but still count for the delays; the band turns by d without a draw; the quarter
// draws for a half turn.
TEST(BeatEvents, LineTurnSkipsButKeepsThePace) {
    // Finds a seed whose draws give a row, visited forward, and a half turn for the last block.
    // The third draw, the direction of the turn, is left open and is read from the replay below.
    const std::uint64_t seed = fixture::seedWhere([](SplitMix64& p) {
        const bool row = p.unit() < 0.55, forward = p.unit() < 0.5;
        p.unit();
        return row && forward && p.unit() < 0.15;
    });
    auto scene = fixture::tinyScene(5, 1);
    placeBlocks(*scene,
                {tile(0, 0, Motif::quarter), tile(1, 0, Motif::circle), tile(2, 0, Motif::band),
                 tile(3, 0, Motif::band), tile(4, 0, Motif::quarter)});
    scene->blocks[0]->busyUntil = busy;
    scene->blocks[2]->busyUntil = busy;
    scene->rng = SplitMix64(seed);
    SplitMix64 replay(seed);
    replay.unit();
    replay.unit();
    const std::int64_t d = replay.unit() < 0.5 ? 1 : -1;
    replay.unit();

    EXPECT_TRUE(scene->lineTurn(40));
    // The generators match after four draws, so neither the skipped blocks nor the band took one.
    EXPECT_EQ(scene->rng, replay);
    EXPECT_EQ(scene->blocks[3]->spec.turns, d);
    // The delay counts places in the line and not blocks turned: the band is fourth, so it starts
    // at 40 + 3 * 0.09 = 40.27, and the quarter after it at 40.36.
    EXPECT_EQ(scene->blocks[3]->art->animation("turn")->beginTime, 40 + 3 * 0.09);
    EXPECT_EQ(scene->blocks[4]->spec.turns, 2 * d);
    EXPECT_EQ(scene->blocks[4]->art->animation("turn")->beginTime, 40 + 4 * 0.09);
    for (int i : {0, 1, 2}) EXPECT_EQ(scene->blocks[static_cast<std::size_t>(i)]->spec.turns, 0);
}

TEST(BeatEvents, ScatterReplaceTakesAsManyAsThereAre) {
    // Two free blocks and k = 3: both replaced, 0.35 s apart, each by an iris.
    const std::uint64_t seed = fixture::seedWhere([](SplitMix64& p) {
        p.next();  // the shuffle of two
        // A draw of 2 stands for k = 3, one more than the free blocks, so the count has to be cut
        // to what there is.
        return p.nextInt(3) == 2;
    });
    auto scene = fixture::tinyScene(3, 1);
    fixture::fillGrid(*scene, Motif::half);
    scene->vocabulary = {Motif::quarter, Motif::arc};
    scene->blocks[0]->busyUntil = busy;
    const BlockRef first = scene->blocks[1], second = scene->blocks[2];
    scene->rng = SplitMix64(seed);
    EXPECT_TRUE(scene->scatterReplace(8));

    EXPECT_EQ(first->busyUntil, std::numeric_limits<double>::infinity());
    EXPECT_EQ(second->busyUntil, std::numeric_limits<double>::infinity());
    std::vector<double> starts;
    for (std::size_t i : {1u, 2u}) {
        const LayerRef& mask = scene->blocks[i]->layer->mask;
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->animation("reveal")->keyPath, KeyPath::scale);  // an iris
        starts.push_back(mask->animation("reveal")->beginTime);
    }
    // The shuffle decides which block goes first, so the starts are sorted before they are
    // compared with 8 and 8.35.
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<double>{8, 8 + 0.35}));
    EXPECT_EQ(scene->timers.size(), 2u);
}

TEST(BeatEvents, FigureSwapTradesTheFigureInks) {
    auto scene = fixture::tinyScene(1, 1);
    placeBlocks(*scene, {tile(0, 0, Motif::quarterDot, {Ink::paper, Ink::red, Ink::blue}, 3)});
    EXPECT_TRUE(scene->figureSwap(4));
    const Spec& spec = scene->blocks[0]->spec;
    // The first ink and the 3 turns stay as they were; the second and third inks change places.
    EXPECT_EQ(spec, tile(0, 0, Motif::quarterDot, {Ink::paper, Ink::blue, Ink::red}, 3));
    EXPECT_EQ(scene->blocks[0]->layer->mask->animation("reveal")->keyPath, KeyPath::scale);
}

TEST(BeatEvents, NeighboursShareAnEdge) {
    // A 2 x 2 hero at (1, 1) among tiles; corner contacts do not count.
    auto scene = fixture::tinyScene(4, 4);
    const Spec hero{1, 1, 2, Motif::circle, {Ink::paper, Ink::red, Ink::blue}, 0};
    placeBlocks(*scene, {
                            tile(0, 0, Motif::arc, {Ink::black}),       // corner only
                            tile(0, 1, Motif::arc, {Ink::red}),         // left
                            tile(1, 0, Motif::arc, {Ink::yellow}),      // below
                            hero, tile(3, 2, Motif::arc, {Ink::blue}),  // right
                            tile(2, 3, Motif::arc, {Ink::black}),       // above
                            tile(3, 3, Motif::arc, {Ink::red}),         // corner only
                        });
    // The block's own first ink leads, then those of its neighbours in list order. Black is last
    // because it comes from the tile above; the black corner tile is placed first and would have
    // put it second.
    EXPECT_EQ(scene->avoidList(*scene->blocks[3]),
              (std::vector<Ink>{Ink::paper, Ink::red, Ink::yellow, Ink::blue, Ink::black}));
    // A tile lists itself first and the hero once, however many cells they share.
    EXPECT_EQ(scene->avoidList(*scene->blocks[1]),
              (std::vector<Ink>{Ink::red, Ink::black, Ink::paper}));
}

TEST(RandomLine, MembersInVisitingOrder) {
    // A 2 x 2 hero at the lower left among tiles, listed out of order.
    auto scene = fixture::tinyScene(4, 3);
    const Spec hero{0, 0, 2, Motif::arch, {}, 0};
    placeBlocks(*scene, {tile(3, 2, Motif::arc), tile(2, 0, Motif::arc), tile(0, 2, Motif::arc),
                         hero, tile(3, 0, Motif::arc), tile(2, 2, Motif::arc),
                         tile(1, 2, Motif::arc), tile(3, 1, Motif::arc), tile(2, 1, Motif::arc)});
    using Cells = std::vector<std::pair<std::int64_t, std::int64_t>>;
    // Blocks are given by their lower left cell. The hero is therefore (0, 0) in column 1 as well,
    // and it appears once in row 0 although it covers two cells there.
    const std::map<std::pair<bool, std::int64_t>, Cells> expected{
        {{true, 0}, {{0, 0}, {2, 0}, {3, 0}}},
        {{true, 1}, {{0, 0}, {2, 1}, {3, 1}}},  // the hero crosses row 1
        {{true, 2}, {{0, 2}, {1, 2}, {2, 2}, {3, 2}}},
        {{false, 0}, {{0, 0}, {0, 2}}},
        {{false, 1}, {{0, 0}, {1, 2}}},
        {{false, 2}, {{2, 0}, {2, 1}, {2, 2}}},
        {{false, 3}, {{3, 0}, {3, 1}, {3, 2}}},
    };
    std::set<std::pair<bool, std::int64_t>> covered;
    for (std::uint64_t seed = 1; seed <= 80; ++seed) {
        scene->rng = SplitMix64(seed);
        SplitMix64 replay(seed);
        // The order of the draws matters: row or column, then the index, then the sense. The range
        // of the index, 3 or 4, depends on the first draw.
        const bool horizontal = replay.unit() < 0.55;
        const std::int64_t index = replay.nextInt(horizontal ? 3 : 4);
        const bool forward = replay.unit() < 0.5;

        const Line line = scene->randomLine();
        EXPECT_EQ(scene->rng, replay);
        EXPECT_EQ(line.horizontal, horizontal);
        EXPECT_EQ(line.forward, forward);
        Cells cells = expected.at({horizontal, index});
        // A backward line holds the same blocks in reverse, so row 0 becomes (3, 0), (2, 0), (0,
        // 0).
        if (!forward) std::reverse(cells.begin(), cells.end());
        Cells got;
        for (const BlockRef& b : line.members) got.emplace_back(b->spec.col, b->spec.row);
        EXPECT_EQ(got, cells) << seed;
        covered.insert({horizontal, index});
    }
    // Three rows and four columns make seven lines, and the 80 seeds must reach them all.
    EXPECT_EQ(covered.size(), expected.size());
}

}  // namespace
}  // namespace orvane
