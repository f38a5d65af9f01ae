/*
 * Builds small paths from moves, lines, arcs and ellipses, then compares area, containment,
 * bounds, arc sweep and digest with values worked out by hand. The early tests fix how a subpath
 * starts, joins and closes, which the later area and bounds figures rely on. Curved areas are
 * compared within a tolerance, while bounds of unmapped paths and digests must match exactly. Each
 * test builds its own paths, so none depends on another having run.
 */
#include "foundation/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace orvane {
namespace {

constexpr double pi = std::numbers::pi;

// Without the joining line, closing would cut along the chord from (0, 1) to (1, 0): the area
// would drop to pi/4 - 1/2 and (0.3, 0.3) would fall outside.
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

// With nothing to join to, the arc records a move to its own start, (1, 0), and leaves the current
// point at its end, (0, 1).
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
    // Runs back from (0, 0.5) to (0.5, 0), so the outline encloses a quarter ring.
    // Counter-clockwise, the same angles would sweep three quarters of a turn instead.
    ring.arc({0, 0}, 0.5, pi / 2, 0, true);
    ring.close();
    EXPECT_NEAR(ring.area(1e-6), pi / 4 * (1 - 0.25), 1e-5);
    // This point is about 0.28 from the centre, inside the hole; the next is about 0.71, between
    // the radii 0.5 and 1.
    EXPECT_FALSE(ring.contains({0.2, 0.2}));
    EXPECT_TRUE(ring.contains({0.5, 0.5}));
}

TEST(Path, SegmentAfterClosedSubpathStartsNewOne) {
    Path path;
    path.lines(std::vector<Point>{{0, 0}, {1, 0}, {1, 1}});
    path.close();
    // Had this continued from (1, 1), the last point before the close, the second figure would be
    // flat along y = 1 and add no area.
    path.line({0, 1});
    path.line({-1, 1});
    path.close();
    // Two triangles: the second starts where the first closed, at (0, 0).
    EXPECT_NEAR(path.area(), 0.5 + 0.5, 1e-12);
    Path disc;
    disc.ellipse({{0, 0}, {2, 2}});
    disc.line({3, 0});
    // The ellipse is element 0, so the line after it has to record a move of its own first.
    EXPECT_EQ(disc.elements()[1].kind, Path::Kind::move);
}

TEST(Path, ScaledCopy) {
    Path path;
    path.ellipse({{0, 0}, {1, 1}});
    auto scaled = path.scaled(100, 100);
    ASSERT_TRUE(scaled);
    EXPECT_NEAR(scaled->area(1e-4), pi * 2500, 1);
    // A factor that is not finite gives an empty result rather than a path with infinite
    // coordinates.
    EXPECT_FALSE(path.scaled(std::numeric_limits<double>::infinity(), 1));
}

TEST(Path, BoundsHoldWholeArcCirclesEllipsesAndLineEnds) {
    struct Case {
        const char* what;
        Path path;
        Extent bounds;
    };
    Path quarter;  // crosses no axis, but counts as its whole circle
    // The arc itself only spans (3, 1) to (1, 3), yet the expected box is centre plus or minus
    // radius, -1 to 3 on both axes.
    quarter.arc({1, 1}, 2, 0, pi / 2, false);
    Path acrossAxes;  // from below the x axis over the y axis, clockwise the long way
    acrossAxes.move({0, 0});
    acrossAxes.arc({0, 0}, 1, -pi / 4, 3 * pi / 4, true);
    acrossAxes.close();
    Path oval;
    oval.ellipse({{1, 2}, {4, 2}});
    Path zigzag;
    const Point points[] = {{0, 0}, {3, -1}, {2, 5}};
    zigzag.lines(points);
    const std::vector<Case> cases = {
        {"quarter arc", quarter, {-1, -1, 3, 3}},
        {"arc across the axes", acrossAxes, {-1, -1, 1, 1}},
        {"ellipse", oval, {1, 2, 5, 4}},
        {"lines", zigzag, {0, -1, 3, 5}},
        {"nothing", Path{}, Extent{}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.path.bounds(), c.bounds) << c.what;
        // Bounds may be larger than the outline but never smaller, so every flattened point is
        // checked against the box with no tolerance.
        for (const auto& polygon : c.path.flattened())
            for (Point p : polygon) {
                EXPECT_TRUE(c.bounds.minX <= p.x && p.x <= c.bounds.maxX) << c.what;
                EXPECT_TRUE(c.bounds.minY <= p.y && p.y <= c.bounds.maxY) << c.what;
            }
    }
}

TEST(Path, BoundsThroughAMapAreMappedElementByElement) {
    // A point at the origin and a small disc on the x axis, turned by 45 degrees: mapping each
    // part keeps the box above the x axis, where the turned box of the whole would not be.
    Path path;
    path.move({0, 0});
    path.ellipse({{9, -1}, {2, 2}});
    const Extent turned = path.bounds(Affine{}.rotated(pi / 4));
    EXPECT_NEAR(turned.minY, 0, 1e-12);
    EXPECT_NEAR(turned.maxX, 6 * std::sqrt(2.0), 1e-12);  // the disc box's corner (11, -1)
    EXPECT_NEAR(turned.maxY, 6 * std::sqrt(2.0), 1e-12);  // and its corner (11, 1)
    // The whole box runs from (0, -1) to (11, 1), and its corner (0, -1) turns to y = -0.707,
    // below anything in the path.
    EXPECT_LT(Affine{}.rotated(pi / 4).applyToBox(path.bounds()).minY, -0.7);
}

TEST(Path, ArcSweepRunsTheWayTheArcTurns) {
    struct Case {
        double start, end;
        bool clockwise;
        double sweep;
    };
    // A sweep against the requested direction gains or loses a full turn: pi/2 to 0
    // counter-clockwise is -pi/2 + 2 pi = 3 pi/2. One already running the right way is kept even
    // beyond a turn, as with 5 pi, and equal angles give 0, not a full circle.
    const Case cases[] = {
        {0, pi / 2, false, pi / 2}, {pi / 2, 0, false, 3 * pi / 2}, {0, pi / 2, true, -3 * pi / 2},
        {pi / 2, 0, true, -pi / 2}, {0, 5 * pi, false, 5 * pi},     {0, 0, true, 0},
    };
    for (const Case& c : cases) {
        const Path::Element arc{.kind = Path::Kind::arc,
                                .point = {},
                                .center = {},
                                .startAngle = c.start,
                                .endAngle = c.end,
                                .clockwise = c.clockwise};
        EXPECT_NEAR(arc.sweep(), c.sweep, 1e-12) << c.start << " to " << c.end;
    }
}

TEST(Path, DigestFollowsEveryElementField) {
    // One path whose elements use every field; each case changes what one call records.
    struct Recipe {
        Point start{0, 0}, lineEnd{1, 0};
        bool lineMovesInstead = false;
        Point center{0.5, 0.5};
        double radius = 0.5, startAngle = 0, endAngle = pi / 2;
        bool clockwise = false;
        Rect oval{{2, 2}, {1, 3}};
    };
    auto build = [](const Recipe& r) {
        Path path;
        path.move(r.start);
        if (r.lineMovesInstead) {
            path.move(r.lineEnd);
        } else {
            path.line(r.lineEnd);
        }
        path.arc(r.center, r.radius, r.startAngle, r.endAngle, r.clockwise);
        path.close();
        path.ellipse(r.oval);
        return path;
    };
    struct Case {
        const char* what;
        Recipe recipe;
    };
    // The two oval cases shift the origin along with the size, so the centre stays at (2.5, 3.5)
    // and just one radius changes, 0.5 to 1 or 1.5 to 2.
    const Case changed[] = {
        {"kind", {.lineMovesInstead = true}},
        {"point x", {.lineEnd = {1.5, 0}}},
        {"point y", {.lineEnd = {1, 1e-9}}},
        {"centre x", {.center = {0.25, 0.5}}},
        {"centre y", {.center = {0.5, 0.25}}},
        {"radius", {.radius = 0.75}},
        {"radius x alone", {.oval = {{1.5, 2}, {2, 3}}}},
        {"radius y alone", {.oval = {{2, 1.5}, {1, 4}}}},
        {"start angle", {.startAngle = 0.1}},
        {"end angle", {.endAngle = pi}},
        {"direction", {.clockwise = true}},
    };
    const Path original = build({});
    const Path copy = original;
    EXPECT_EQ(copy.digest(), original.digest());
    EXPECT_EQ(build({}).digest(), original.digest());
    EXPECT_EQ(original.scaled(1, 1)->digest(), original.digest());
    EXPECT_NE(original.scaled(2, 2)->digest(), original.digest());
    EXPECT_NE(original.scaled(-1, 1)->digest(), original.digest());  // mirrored angles
    EXPECT_NE(Path{}.digest(), original.digest());
    for (const Case& c : changed) {
        const Path other = build(c.recipe);
        // Confirms that the recipe really produced a different path; otherwise the digest
        // comparison would say nothing about the field.
        ASSERT_NE(other, original) << c.what;
        EXPECT_NE(other.digest(), original.digest()) << c.what;
    }
    // Appending changes the digest; the path so far keeps its own.
    Path longer = original;
    longer.line({9, 9});
    EXPECT_NE(longer.digest(), original.digest());
    EXPECT_EQ(copy.digest(), original.digest());
    // A moved-from path starts again from empty.
    Path moved = build({});
    const Path taken = std::move(moved);
    EXPECT_EQ(taken.digest(), original.digest());
    // Equal elements are not enough here: a digest carried over from the elements moved away would
    // still differ from the fresh path's.
    moved.ellipse(Recipe{}.oval);
    Path fresh;
    fresh.ellipse(Recipe{}.oval);
    EXPECT_EQ(moved, fresh);
    EXPECT_EQ(moved.digest(), fresh.digest());
}

}  // namespace
}  // namespace orvane
