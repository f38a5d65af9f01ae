/*
 * Pins the exact outputs and states of a seeded generator, so that a given seed keeps giving the
 * same draws, weighted picks and shuffles. Several tests run a second generator from the same seed
 * and step it by hand, which shows how many steps the call under test took. The count matters as
 * much as the result, because one extra step would shift the draws that follow.
 */
#include "foundation/random.h"

#include <gtest/gtest.h>

#include <numeric>

namespace orvane {
namespace {

TEST(SplitMix64, PublishedSequenceFromZero) {
    SplitMix64 rng(0);
    EXPECT_EQ(rng.next(), 0xE220A8397B1DCDAFULL);
    EXPECT_EQ(rng.state, 0x9E3779B97F4A7C15ULL);
    EXPECT_EQ(rng.next(), 0x6E789E6AA1B965F4ULL);
    // The state grows by a fixed increment and wraps at 64 bits: from 0 it holds the increment
    // after one step and twice that, less 2^64, after two.
    EXPECT_EQ(rng.state, 0x3C6EF372FE94F82AULL);
    EXPECT_EQ(rng.next(), 0x06C45D188009454FULL);
}

TEST(SplitMix64, UnitFromZero) {
    SplitMix64 rng(0);
    EXPECT_EQ(rng.unit(), 0.8833108082136426);
}

TEST(SplitMix64, NextIntBelowTwoTakesNoStep) {
    for (std::int64_t n : {0, 1, -3}) {
        SplitMix64 rng(42);
        EXPECT_EQ(rng.nextInt(n), 0);
        EXPECT_EQ(rng.state, 42u) << n;
    }
    SplitMix64 rng(0), copy(0);
    EXPECT_EQ(static_cast<std::uint64_t>(rng.nextInt(2)), copy.next() % 2);
}

TEST(SplitMix64, WeightedStepsAndResults) {
    struct Case {
        std::vector<double> weights;
        std::optional<std::size_t> result;  // from state 0
        int steps;
    };
    // In the last row the weights sum to 11.6 and the first unit value is about 0.883, which gives
    // 10.25. The running sums 4, 6, 8, 9.6, 11.6 first pass that at index 4.
    const Case cases[] = {
        {{}, std::nullopt, 0},
        {{0, 0, -1}, std::nullopt, 0},
        {{0, 5, 0}, 1, 1},
        {{4, 2, 2, 1.6, 2}, 4, 1},
    };
    for (const auto& c : cases) {
        SplitMix64 rng(0), expected(0);
        EXPECT_EQ(rng.weighted(c.weights), c.result);
        for (int i = 0; i < c.steps; ++i) expected.next();
        EXPECT_EQ(rng.state, expected.state);
    }
}

TEST(SplitMix64, WeightedNeverReturnsNonPositive) {
    SplitMix64 rng(7);
    for (int i = 0; i < 2000; ++i) {
        auto k = rng.weighted(std::vector<double>{0, 1e-300, -2, 3, 0});
        ASSERT_TRUE(k == 1u || k == 3u);
    }
}

TEST(SplitMix64, ShuffleFromZero) {
    SplitMix64 rng(0);
    std::vector<int> list = {0, 1, 2, 3, 4};
    rng.shuffle(list);
    // Agrees with swapping from the last slot down: the first output is a multiple of 5, so slot 4
    // trades with slot 0 and the 0 ends up last. Five elements take four steps.
    EXPECT_EQ(list, (std::vector<int>{2, 3, 1, 4, 0}));
    EXPECT_EQ(rng.state, 0x78DDE6E5FD29F054ULL);
}

TEST(SplitMix64, ShuffleShortListsTakeNoStep) {
    SplitMix64 rng(9);
    std::vector<int> empty, one = {1};
    rng.shuffle(empty);
    rng.shuffle(one);
    EXPECT_EQ(rng.state, 9u);
    // Two elements: one step, swapped exactly when the output is even.
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
        SplitMix64 r(seed), probe(seed);
        std::vector<int> two = {0, 1};
        r.shuffle(two);
        bool even = probe.next() % 2 == 0;
        EXPECT_EQ(two, even ? std::vector<int>({1, 0}) : std::vector<int>({0, 1}));
        EXPECT_EQ(r.state, probe.state);
    }
}

}  // namespace
}  // namespace orvane
