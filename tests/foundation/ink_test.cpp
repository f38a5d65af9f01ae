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

TEST(Ink, SharedColourTable) { EXPECT_EQ(&colorOf(Ink::red), &inkColors()[2]); }

// The name and colour tables are indexed by raw value; a row out of place would paint (or
// report) one ink as another. Each ink's colour must look like its name: opaque, and told
// apart by its dominant channels rather than by restating the table.
TEST(Ink, ColoursLookLikeTheirNames) {
    auto sum = [](const Color& c) { return c.red + c.green + c.blue; };
    const double paper = sum(colorOf(Ink::paper)), black = sum(colorOf(Ink::black));
    struct Case {
        Ink ink;
        std::string_view name;
        bool (*looksRight)(const Color&);
    };
    const Case cases[] = {
        {Ink::paper, "paper", [](const Color& c) { return c.red > 0.8 && c.blue > 0.8; }},
        {Ink::black, "black", [](const Color& c) { return c.red < 0.2 && c.blue < 0.2; }},
        {Ink::red, "red", [](const Color& c) { return c.red > 2 * c.green && c.red > 2 * c.blue; }},
        {Ink::yellow, "yellow",
         [](const Color& c) { return c.red > 2 * c.blue && c.green > 2 * c.blue; }},
        {Ink::blue, "blue",
         [](const Color& c) { return c.blue > 1.5 * c.red && c.blue > 1.5 * c.green; }},
    };
    for (const auto& [ink, name, looksRight] : cases) {
        SCOPED_TRACE(std::string(name));
        const Color& c = colorOf(ink);
        EXPECT_EQ(inkName(ink), name);
        EXPECT_EQ(c.alpha, 1.0);
        for (double v : {c.red, c.green, c.blue}) {
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 1.0);
        }
        EXPECT_TRUE(looksRight(c));
        EXPECT_LE(sum(c), paper);  // paper is the lightest ink, black the darkest
        EXPECT_GE(sum(c), black);
    }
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
