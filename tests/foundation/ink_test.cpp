#include "foundation/ink.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/random.h"

namespace orvane {
namespace {

TEST(Ink, FromRawValue) {
    EXPECT_EQ(inkFromRaw(5), std::nullopt);
    EXPECT_EQ(inkFromRaw(-1), std::nullopt);
    for (int raw = 0; raw < 5; ++raw) EXPECT_EQ(inkFromRaw(raw), allInks[raw]);
    EXPECT_EQ(inkFromRaw(4), Ink::blue);
}

TEST(Ink, SharedColourTable) {
    EXPECT_EQ(&colorOf(Ink::red), &inkColors()[2]);
    EXPECT_EQ(colorOf(Ink::paper), (Color{0.937, 0.906, 0.839, 1.0}));
    EXPECT_EQ(colorOf(Ink::blue), (Color{0.106, 0.302, 0.627, 1.0}));
}

TEST(Colors, DifferInAnyField) {
    Colors base{Ink::paper, Ink::red, Ink::blue};
    EXPECT_EQ(base, (Colors{Ink::paper, Ink::red, Ink::blue}));
    EXPECT_NE(base, (Colors{Ink::black, Ink::red, Ink::blue}));
    EXPECT_NE(base, (Colors{Ink::paper, Ink::black, Ink::blue}));
    EXPECT_NE(base, (Colors{Ink::paper, Ink::red, Ink::black}));
}

TEST(Palette, AllInOrder) {
    const auto& all = Palette::all();
    std::vector<std::string> names;
    for (const auto& p : all) names.emplace_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Classic", "Ink", "Night", "Sun", "Blue hour"}));
    EXPECT_EQ(all[2].ground, (std::array<double, 5>{0.8, 5, 1.4, 0.7, 2}));
    EXPECT_EQ(all[4].figure, (std::array<double, 5>{3, 2, 2, 3, 1.4}));
}

TEST(Palette, InkGroundDrawsInRatio) {
    SplitMix64 rng(3);
    std::array<int, 5> counts{};
    const int n = 60000;
    for (int i = 0; i < n; ++i) ++counts[*rng.weighted(Palette::all()[1].ground)];
    EXPECT_EQ(counts[3] + counts[4], 0);
    EXPECT_NEAR(counts[0] / double(n), 4 / 8.6, 0.01);
    EXPECT_NEAR(counts[1] / double(n), 3 / 8.6, 0.01);
    EXPECT_NEAR(counts[2] / double(n), 1.6 / 8.6, 0.01);
}

}  // namespace
}  // namespace orvane
