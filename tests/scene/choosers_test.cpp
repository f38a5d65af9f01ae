// The choosers of motifs and inks: what they may return and how many draws they take.
#include "scene/choosers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/scene/scene_fixture.h"

namespace orvane {
namespace {

using fixture::stepsBetween;

bool contains(const std::vector<Ink>& inks, Ink ink) {
    return std::find(inks.begin(), inks.end(), ink) != inks.end();
}

// The barred inks are written out by hand, so the clash rule is tested against fixed answers.
// Paper and yellow bar each other: standing on yellow and black therefore also rules out paper,
// while red, blue and black rule out only themselves.
TEST(Figure, NeverTheInksItStandsOnNorTheirClash) {
    struct Case {
        std::vector<Ink> on;
        std::vector<Ink> barred;
    };
    const Case cases[] = {
        {{Ink::paper}, {Ink::paper, Ink::yellow}},
        {{Ink::yellow, Ink::black}, {Ink::yellow, Ink::black, Ink::paper}},
        {{Ink::red, Ink::blue}, {Ink::red, Ink::blue}},
        {{Ink::black}, {Ink::black}},
    };
    auto scene = fixture::tinyScene(1, 1, 3);
    for (const Palette& palette : Palette::all()) {
        scene->palette = palette;
        for (const Case& c : cases) {
            for (int i = 0; i < 400; ++i) {
                // A copy of the generator taken before the call. stepsBetween advances that copy
                // until it equals the scene's generator, so the number of draws is measured
                // without touching the scene.
                SplitMix64 before = scene->rng;
                Ink ink = scene->figure(c.on, {});
                ASSERT_FALSE(contains(c.barred, ink)) << palette.name << " gave " << inkName(ink);
                // Every palette leaves a weighted choice: exactly one draw, never the fallback.
                ASSERT_EQ(stepsBetween(before, scene->rng), 1) << palette.name;
            }
        }
    }
}

TEST(Figure, FallbackWhenNoWeightIsLeft) {
    auto scene = fixture::tinyScene(1, 1, 3);
    // Figure weight only on paper, which the ground bars.
    scene->palette = Palette{"test", {1, 1, 1, 1, 1}, {1, 0, 0, 0, 0}};
    struct Case {
        std::vector<Ink> on, excluding;
        std::vector<Ink> possible;
        int steps;
    };
    // Paper bars itself and its clash, yellow, which leaves black, red and blue, all with figure
    // weight 0. Choosing among these three costs one draw. Excluding black and red leaves only
    // blue, so there is nothing to draw, and with nothing left the answer is black, again without
    // a draw.
    const Case cases[] = {
        {{Ink::paper}, {}, {Ink::black, Ink::red, Ink::blue}, 1},
        {{Ink::paper}, {Ink::black, Ink::red}, {Ink::blue}, 0},
        {{Ink::paper}, {Ink::black, Ink::red, Ink::blue}, {Ink::black}, 0},  // nothing allowed
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 50; ++i) {
            SplitMix64 before = scene->rng;
            Ink ink = scene->figure(c.on, c.excluding);
            ASSERT_TRUE(contains(c.possible, ink)) << inkName(ink);
            ASSERT_EQ(stepsBetween(before, scene->rng), c.steps);
        }
    }
}

TEST(Colors, AvoidedGroundsAreDampedOncePerListing) {
    auto scene = fixture::tinyScene(1, 1, 11);
    const std::vector<Ink> avoid{Ink::paper, Ink::blue, Ink::paper};
    for (int i = 0; i < 200; ++i) {
        // The ground is the first draw colors makes, so a copy taken before the call can predict
        // it. The figure draws follow, which is why the two generators are not compared at the
        // end.
        SplitMix64 replay = scene->rng;
        const Colors colors = scene->colors(avoid);
        std::array<double, 5> weights = scene->palette.ground;
        // Paper is listed twice and is damped twice: a weight of 1 becomes 0.0144, while blue,
        // listed once, becomes 0.12.
        weights[0] *= 0.12 * 0.12;
        weights[4] *= 0.12;
        ASSERT_EQ(colors.ground, allInks[*replay.weighted(weights)]);
    }
}

TEST(Colors, InkPaletteUsesPaperBlackAndRedOnly) {
    auto scene = fixture::tinyScene(1, 1, 4);
    scene->palette = Palette::all()[1];
    ASSERT_EQ(scene->palette.name, "Ink");
    for (int i = 0; i < 500; ++i) {
        // Avoiding black only damps it as a ground. It must still turn up in one of the three
        // roles, or the comparison below fails.
        const Colors c = scene->colors(std::vector<Ink>{Ink::black});
        std::vector<Ink> inks{c.ground, c.a, c.b};
        // Sorting removes the roles from the comparison, so the expected list has to follow the
        // enum's order.
        std::sort(inks.begin(), inks.end());
        ASSERT_EQ(inks, (std::vector<Ink>{Ink::paper, Ink::black, Ink::red}));
    }
}

TEST(Colors, ThreeDistinctInksWithoutTheClash) {
    auto scene = fixture::tinyScene(1, 1, 8);
    for (const Palette& palette : Palette::all()) {
        scene->palette = palette;
        for (int i = 0; i < 300; ++i) {
            const Colors c = scene->colors({});
            ASSERT_NE(c.ground, c.a);
            ASSERT_NE(c.ground, c.b);
            ASSERT_NE(c.a, c.b);
            ASSERT_FALSE(clash(c.a, c.ground) || clash(c.b, c.ground) || clash(c.a, c.b));
        }
    }
}

TEST(TileMotif, PlainOnlyFromItsOwnDraw) {
    auto scene = fixture::tinyScene(1, 1, 2);
    // No vocabulary: plain after exactly one draw.
    SplitMix64 before = scene->rng;
    EXPECT_EQ(scene->tileMotif(), Motif::plain);
    EXPECT_EQ(stepsBetween(before, scene->rng), 1);

    scene->vocabulary = {Motif::quarter, Motif::half, Motif::truchetBand,
                         Motif::lens,    Motif::bars, Motif::arch};
    for (int i = 0; i < 500; ++i) {
        SplitMix64 replay = scene->rng;
        const Motif m = scene->tileMotif();
        // The first draw alone decides on plain, and a second is taken only when it misses.
        // Weights follow the vocabulary's order and sum to 10.7, so quarter comes up with a chance
        // of 0.82 * 3.0 / 10.7, about 23%.
        if (replay.unit() < 0.18) {
            ASSERT_EQ(m, Motif::plain);
        } else {
            const std::vector<double> weights{3.0, 2.5, 1.0, 1.5, 1.2, 1.5};
            ASSERT_EQ(m, scene->vocabulary[*replay.weighted(weights)]);
        }
        // Equal states prove the draw count on both branches, one for plain and two otherwise.
        ASSERT_EQ(replay, scene->rng);
    }
}

TEST(HeroMotif, FallsBackWithoutCandidatesAndCountsItsSteps) {
    auto scene = fixture::tinyScene(1, 1, 6);
    const auto isFallback = [](Motif m) {
        return std::find(heroFallback.begin(), heroFallback.end(), m) != heroFallback.end();
    };

    // No hero motif in the vocabulary: one step, a fallback motif.
    scene->vocabulary = {Motif::bars,   Motif::band,        Motif::diamond,
                         Motif::petals, Motif::truchetBand, Motif::triangleDot};
    for (int i = 0; i < 50; ++i) {
        SplitMix64 before = scene->rng;
        ASSERT_TRUE(isFallback(scene->heroMotif()));
        ASSERT_EQ(stepsBetween(before, scene->rng), 1);
    }

    // One candidate: one step when it is taken, two for a fallback.
    scene->vocabulary = {Motif::bars, Motif::arch, Motif::band};
    int taken = 0, fellBack = 0;
    for (int i = 0; i < 400; ++i) {
        SplitMix64 replay = scene->rng;
        const Motif m = scene->heroMotif();
        // A lone candidate needs no draw to be picked, so the replay stops after this one. Only
        // the fallback branch draws again, for an index from 0 to 5.
        const bool takesCandidate = replay.unit() >= 0.4;
        if (takesCandidate) {
            ASSERT_EQ(m, Motif::arch);
            ++taken;
        } else {
            ASSERT_EQ(m, heroFallback[replay.nextInt(6)]);
            ++fellBack;
        }
        ASSERT_EQ(replay, scene->rng);
    }
    // Both branches must have run, or the assertions inside one of them would have tested nothing.
    EXPECT_GT(taken, 0);
    EXPECT_GT(fellBack, 0);
}

}  // namespace
}  // namespace orvane
