// Outlines checked as geometry: which ink shows at chosen points of each motif, and the area
// each filled outline covers, at a side of 100 points.
#include "geometry/shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "geometry/motif.h"

namespace orvane {
namespace {

constexpr double pi = std::numbers::pi;
// At this side a coordinate reads as a percentage of the cell.
constexpr double side = 100;

// The role whose ink shows at p (the topmost part covering it), or none for the ground.
std::optional<Role> inkAt(Motif motif, Point p) {
    // Parts are listed bottom to top, so each later part that covers the point overwrites the
    // earlier role. If no part covers it, the result stays empty, which stands for the ground.
    std::optional<Role> shown;
    for (const Part& part : partsOf(motif))
        if (part.shape.path(side).contains(p)) shown = part.role;
    return shown;
}

struct Probe {
    Motif motif;
    Point point;
    std::optional<Role> expected;  // none = ground
};

constexpr std::optional<Role> ground = std::nullopt;
constexpr std::optional<Role> a = Role::a;
constexpr std::optional<Role> b = Role::b;

TEST(MotifOutline, InkAtChosenPoints) {
    // Points are picked close to the edges to pin the radii. The dot of quarterDot has radius 34
    // about (100, 100): (80, 80) is 28.3 away and inside, while (75, 75) is 35.4 away and outside.
    // In eye, (50, 65) is 15 from the center, past the pupil's radius of 13 but still in the lens.
    // In truchetBand, (35, 35) is 49.5 from its corner, between the radii 33.3 and 66.7, and (50,
    // 50) is 70.7 from both corners, beyond either band.
    const std::vector<Probe> probes = {
        {Motif::plain, {50, 50}, ground},
        // Quarter disc of radius 100 on the lower-left corner: 98.99 from it in, 101.8 out.
        {Motif::quarter, {10, 10}, a},
        {Motif::quarter, {70, 70}, a},
        {Motif::quarter, {72, 72}, ground},
        {Motif::quarter, {99.5, 0.5}, a},
        {Motif::quarter, {0.5, 99.5}, a},
        // The dot sits in the upper-right corner, apart from the big quarter.
        {Motif::quarterDot, {95, 95}, b},
        {Motif::quarterDot, {80, 80}, b},
        {Motif::quarterDot, {75, 75}, ground},
        {Motif::quarterDot, {60, 97}, ground},
        {Motif::quarterDot, {10, 10}, a},
        {Motif::arc, {10, 10}, ground},
        {Motif::arc, {50, 50}, a},
        {Motif::arc, {90, 90}, ground},
        {Motif::arc, {95, 5}, a},
        {Motif::lens, {50, 50}, a},
        {Motif::lens, {90, 10}, a},
        {Motif::lens, {5, 5}, ground},
        {Motif::lens, {95, 95}, ground},
        {Motif::eye, {50, 50}, b},
        {Motif::eye, {50, 65}, a},
        {Motif::eye, {5, 5}, ground},
        {Motif::half, {50, 40}, a},
        {Motif::half, {50, 60}, ground},
        {Motif::half, {5, 45}, ground},
        {Motif::halfPair, {50, 40}, a},
        {Motif::halfPair, {50, 60}, b},
        {Motif::halfPair, {5, 50}, ground},
        {Motif::circle, {50, 50}, a},
        {Motif::circle, {50, 95}, a},
        {Motif::circle, {5, 5}, ground},
        {Motif::target, {50, 50}, b},
        {Motif::target, {50, 75}, a},
        {Motif::target, {95, 95}, ground},
        {Motif::splitCircle, {25, 50}, a},
        {Motif::splitCircle, {45, 80}, a},
        {Motif::splitCircle, {75, 50}, b},
        {Motif::splitCircle, {55, 20}, b},
        {Motif::splitCircle, {5, 5}, ground},
        {Motif::triangle, {20, 20}, a},
        {Motif::triangle, {45, 45}, a},
        {Motif::triangle, {55, 55}, ground},
        {Motif::triangleDot, {72, 72}, b},
        {Motif::triangleDot, {20, 20}, a},
        {Motif::triangleDot, {55, 55}, ground},
        {Motif::triangleDot, {90, 90}, ground},
        {Motif::bars, {50, 10}, a},
        {Motif::bars, {50, 40}, ground},
        {Motif::bars, {50, 60}, a},
        {Motif::bars, {50, 90}, ground},
        {Motif::band, {50, 50}, a},
        {Motif::band, {50, 30}, ground},
        {Motif::band, {50, 70}, ground},
        {Motif::arch, {50, 25}, a},
        {Motif::arch, {5, 45}, a},
        {Motif::arch, {50, 95}, a},
        {Motif::arch, {10, 85}, ground},
        {Motif::diamond, {50, 50}, a},
        {Motif::diamond, {50, 5}, a},
        {Motif::diamond, {10, 10}, ground},
        {Motif::diamond, {90, 90}, ground},
        // Four quarter discs of radius 50 meet only at the edge midpoints.
        {Motif::petals, {50, 50}, ground},
        {Motif::petals, {50, 5}, ground},
        {Motif::petals, {10, 10}, a},
        {Motif::petals, {90, 10}, a},
        {Motif::petals, {90, 90}, a},
        {Motif::petals, {10, 90}, a},
        {Motif::truchet, {10, 10}, a},
        {Motif::truchet, {90, 90}, a},
        {Motif::truchet, {90, 10}, ground},
        {Motif::truchet, {50, 50}, ground},
        {Motif::truchetBand, {35, 35}, a},
        {Motif::truchetBand, {65, 65}, a},
        {Motif::truchetBand, {10, 10}, ground},
        {Motif::truchetBand, {50, 50}, ground},
        {Motif::truchetBand, {90, 10}, ground},
    };
    for (const Probe& probe : probes) {
        // Names the motif and point in a failure message, since the rows share a single EXPECT
        // line.
        SCOPED_TRACE(std::string(motifName(probe.motif)) + " at (" + std::to_string(probe.point.x) +
                     ", " + std::to_string(probe.point.y) + ")");
        EXPECT_EQ(inkAt(probe.motif, probe.point), probe.expected);
    }
}

// Areas in the unit cell, worked out by hand for each part, bottom to top.
struct AreaCase {
    Motif motif;
    // One entry for each part, in drawing order. Overlaps are not subtracted: the disc under the
    // dot of target counts in full.
    std::vector<double> unitAreas;
};

TEST(MotifOutline, AreaOfEachPart) {
    const double third = 1.0 / 3.0;
    // Each area follows from simple figures. The lens is the overlap of two quarter discs of
    // radius 1 that together cover the unit square, so its area is 2 * pi / 4 - 1, about 0.571.
    // The arc is a quarter ring between radii 0.5 and 1, hence 1 - 0.25. The arch is half the cell
    // plus a half disc of radius 0.5, which adds pi / 8. For truchetBand the squared radii differ
    // by 4/9 - 1/9, which is 3 * third * third.
    const std::vector<AreaCase> cases = {
        {Motif::plain, {}},
        {Motif::quarter, {pi / 4}},
        {Motif::quarterDot, {pi / 4, pi * 0.34 * 0.34 / 4}},
        {Motif::arc, {pi * (1 - 0.25) / 4}},
        {Motif::lens, {pi / 2 - 1}},
        {Motif::eye, {pi / 2 - 1, pi * 0.13 * 0.13}},
        {Motif::half, {pi * 0.25 / 2}},
        {Motif::halfPair, {pi * 0.25 / 2, pi * 0.25 / 2}},
        {Motif::circle, {pi * 0.25}},
        {Motif::target, {pi * 0.25, pi * 0.04}},
        {Motif::splitCircle, {pi * 0.25 / 2, pi * 0.25 / 2}},
        {Motif::triangle, {0.5}},
        {Motif::triangleDot, {0.5, pi * 0.15 * 0.15}},
        {Motif::bars, {0.25, 0.25}},
        {Motif::band, {0.25}},
        {Motif::arch, {0.5 + pi / 8}},
        {Motif::diamond, {0.5}},
        {Motif::petals, {pi / 16, pi / 16, pi / 16, pi / 16}},
        {Motif::truchet, {pi / 16, pi / 16}},
        {Motif::truchetBand, {pi * 3 * third * third / 4, pi * 3 * third * third / 4}},
    };
    // A motif added to the list without a row here fails at once.
    ASSERT_EQ(cases.size(), allMotifs().size());
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(std::string(motifName(c.motif)));
        auto parts = partsOf(c.motif);
        ASSERT_EQ(parts.size(), c.unitAreas.size());
        // Unit areas grow with the square of the side, so 0.5 becomes 5000. The tolerance of 1 is
        // a ten-thousandth of the cell. Taking the absolute value makes the check independent of
        // the direction in which an outline runs.
        for (std::size_t i = 0; i < parts.size(); ++i)
            EXPECT_NEAR(std::abs(parts[i].shape.path(side).area()), c.unitAreas[i] * side * side,
                        1.0)
                << "part " << i;
    }
}

TEST(ShapeOutline, CornerReadModuloFour) {
    struct Case {
        std::int64_t corner, sameAs;
        Point inside;
    };
    // Corners count from the lower left: 0 at (10, 10), 1 at (90, 10), 2 at (90, 90) and 3 at (10,
    // 90). The negative rows matter because % in C++ keeps the sign: -1 % 4 is -1, not 3, so a
    // plain remainder would not name a corner.
    const std::vector<Case> cases = {
        {4, 0, {10, 10}}, {5, 1, {90, 10}}, {6, 2, {90, 90}}, {-1, 3, {10, 90}}, {-2, 2, {90, 90}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        Shape quarter{QuarterShape{c.corner, 0.5}};
        // The inner radius is small so that one probe point serves both shapes: it lies 14.1 from
        // its corner, between 5 and 50.
        Shape band{BandShape{c.corner, 0.05, 0.5}};
        EXPECT_EQ(quarter.path(side), (Shape{QuarterShape{c.sameAs, 0.5}}.path(side)));
        EXPECT_EQ(band.path(side), (Shape{BandShape{c.sameAs, 0.05, 0.5}}.path(side)));
        EXPECT_TRUE(quarter.path(side).contains(c.inside));
        EXPECT_TRUE(band.path(side).contains(c.inside));
    }
}

TEST(ShapeOutline, HalfBulgesTowardFacing) {
    struct Case {
        double facing;
        Point inside, outside;
    };
    // Angles are in radians, from 0 along +x toward +y at pi / 2. Each pair of points lies 25 from
    // the center on opposite sides, well within the radius of 50, so only the direction of the
    // bulge tells them apart.
    const std::vector<Case> cases = {{0, {75, 50}, {25, 50}},
                                     {pi / 2, {50, 75}, {50, 25}},
                                     {pi, {25, 50}, {75, 50}},
                                     {-pi / 2, {50, 25}, {50, 75}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        Path path = Shape{HalfShape{0.5, 0.5, 0.5, c.facing}}.path(side);
        EXPECT_TRUE(path.contains(c.inside));
        EXPECT_FALSE(path.contains(c.outside));
    }
}

std::vector<Shape> everyShapeOfTheTable() {
    // Flattens the part lists of the motifs into one list, in table order. Plain adds nothing, and
    // a shape used by several parts appears once for each use.
    std::vector<Shape> shapes;
    for (Motif m : allMotifs())
        for (const Part& part : partsOf(m)) shapes.push_back(part.shape);
    return shapes;
}

TEST(ShapeOutline, SideOneIsTheUnitOutline) {
    // The comparison is exact, which holds because multiplying a double by 1 leaves it unchanged.
    for (const Shape& shape : everyShapeOfTheTable()) EXPECT_EQ(shape.path(1), shape.unitPath());
}

TEST(ShapeOutline, UnscalableSideFallsBackToTheUnitOutline) {
    // Scaling by either value would spoil the outline: a coordinate of 0 times infinity is NaN, as
    // is any number times NaN. The unit outline is used instead, so the path stays finite.
    for (double bad :
         {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        for (const Shape& shape : everyShapeOfTheTable())
            EXPECT_EQ(shape.path(bad), shape.unitPath());
    }
}

TEST(ShapeOutline, OutlineScalesWithSide) {
    // A span-3 block: same proportions, nine times the area.
    for (const Shape& shape : everyShapeOfTheTable()) {
        // One pixel at side 100 is nine at side 300.
        EXPECT_NEAR(shape.path(300).area(), 9 * shape.path(side).area(), 9.0);
        // (30, 30) at side 300 and (10, 10) at side 100 are the same spot, a tenth of the way
        // along each axis.
        EXPECT_EQ(shape.path(300).contains({30, 30}), shape.path(side).contains({10, 10}));
    }
}

}  // namespace
}  // namespace orvane
