/*
 * Turns each primitive shape into a closed outline in the unit cell, then scales it to the wanted
 * side. unitPath dispatches on the variant to one Builder overload per shape, all appending to the
 * same path.
 */
#include "geometry/shape.h"

#include <numbers>

namespace orvane {

namespace {
constexpr double pi = std::numbers::pi;
constexpr double halfPi = pi / 2;

int cornerIndex(std::int64_t corner) { return static_cast<int>(corner & 3); }
}  // namespace

Point cornerPoint(std::int64_t corner) {
    static constexpr Point points[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    return points[cornerIndex(corner)];
}

// k * pi, then * 0.5, in that order, so the angles match to the bit.
double cornerStartAngle(std::int64_t corner) {
    return static_cast<double>(cornerIndex(corner)) * pi * 0.5;
}

Path Shape::unitPath() const {
    Path path;
    struct Builder {
        Path& path;
        void operator()(const QuarterShape& s) {
            Point p = cornerPoint(s.corner);
            double theta = cornerStartAngle(s.corner);
            path.move(p);
            // Starting at the corner's own angle keeps the quarter turn inside the cell: corner 2
            // runs from pi to 3 * pi / 2, from (1 - r, 1) to (1, 1 - r).
            path.arc(p, s.r, theta, theta + halfPi, false);
            path.close();
        }
        void operator()(const BandShape& s) {
            Point p = cornerPoint(s.corner);
            double theta = cornerStartAngle(s.corner);
            path.arc(p, s.r1, theta, theta + halfPi, false);
            // The inner arc runs backwards, so the joining line and the close form the ring's two
            // straight ends.
            path.arc(p, s.r0, theta + halfPi, theta, true);
            path.close();
        }
        void operator()(const DiscShape& s) {
            path.ellipse({{s.cx - s.r, s.cy - s.r}, {2 * s.r, 2 * s.r}});
        }
        void operator()(const HalfShape& s) {
            path.move({s.cx, s.cy});
            path.arc({s.cx, s.cy}, s.r, s.facing - halfPi, s.facing + halfPi, false);
            path.close();
        }
        void operator()(const PolyShape& s) {
            path.lines(s.points);
            path.close();
        }
        void operator()(const LensShape&) {
            path.move({1, 0});
            path.arc({0, 0}, 1, 0, halfPi, false);
            // Starts at (0, 1), where the first arc ended, and returns to (1, 0).
            path.arc({1, 1}, 1, pi, 3 * halfPi, false);
            path.close();
        }
        void operator()(const ArchShape&) {
            path.move({0, 0});
            path.line({1, 0});
            path.line({1, 0.5});
            path.arc({0.5, 0.5}, 0.5, 0, pi, false);
            path.close();
        }
    };
    std::visit(Builder{path}, value);
    return path;
}

Path Shape::path(double side) const {
    Path unit = unitPath();
    // Scaling yields none for a side that is not finite, hence the fallback.
    if (auto scaled = unit.scaled(side, side)) return *std::move(scaled);
    return unit;
}

}  // namespace orvane
