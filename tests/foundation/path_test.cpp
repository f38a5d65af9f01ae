#include "foundation/path.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>
#include <vector>

namespace orvane {
namespace {

constexpr double pi = std::numbers::pi;

TEST(Path, ArcJoinsCurrentPointWithLine) {
    Path path;
    path.move({0, 0});
    path.arc({0, 0}, 1, 0, pi / 2, false);
    path.close();
    // A quarter disc: the joining line runs from the centre to (1, 0).
    EXPECT_NEAR(path.area(1e-6), pi / 4, 1e-5);
    EXPECT_TRUE(path.contains({0.3, 0.3}));
    EXPECT_FALSE(path.contains({0.8, 0.8}));
}

TEST(Path, ArcWithoutCurrentPointStartsSubpath) {
    Path path;
    path.arc({0, 0}, 1, 0, pi / 2, false);
    ASSERT_EQ(path.elements().front().kind, Path::Kind::move);
    EXPECT_NEAR(path.elements().front().point.x, 1, 1e-15);
    EXPECT_NEAR(path.currentPoint()->y, 1, 1e-15);
}

TEST(Path, ClockwiseRunsThroughDecreasingAngles) {
    Path ring;
    ring.arc({0, 0}, 1, 0, pi / 2, false);
    ring.arc({0, 0}, 0.5, pi / 2, 0, true);
    ring.close();
    EXPECT_NEAR(ring.area(1e-6), pi / 4 * (1 - 0.25), 1e-5);
    EXPECT_FALSE(ring.contains({0.2, 0.2}));
    EXPECT_TRUE(ring.contains({0.5, 0.5}));
}

TEST(Path, SegmentAfterClosedSubpathStartsNewOne) {
    Path path;
    path.lines(std::vector<Point>{{0, 0}, {1, 0}, {1, 1}});
    path.close();
    path.line({0, 1});
    path.line({-1, 1});
    path.close();
    // Two triangles: the second starts where the first closed, at (0, 0).
    EXPECT_NEAR(path.area(), 0.5 + 0.5, 1e-12);
    Path disc;
    disc.ellipse({{0, 0}, {2, 2}});
    disc.line({3, 0});
    EXPECT_EQ(disc.elements()[1].kind, Path::Kind::move);
}

TEST(Path, ScaledCopy) {
    Path path;
    path.ellipse({{0, 0}, {1, 1}});
    auto scaled = path.scaled(100, 100);
    ASSERT_TRUE(scaled);
    EXPECT_NEAR(scaled->area(1e-4), pi * 2500, 1);
    EXPECT_FALSE(path.scaled(std::numeric_limits<double>::infinity(), 1));
}

}  // namespace
}  // namespace orvane
