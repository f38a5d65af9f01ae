// Points, sizes and rectangles in points. Origin at the lower left, y grows upward.
#pragma once

#include <algorithm>
#include <limits>

namespace orvane {

struct Point {
    double x = 0, y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0, height = 0;
    friend constexpr bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;
    constexpr double minX() const { return origin.x; }
    constexpr double minY() const { return origin.y; }
    constexpr double maxX() const { return origin.x + size.width; }
    constexpr double maxY() const { return origin.y + size.height; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// A box given by its edges, grown point by point; empty until a point is added (and when an
// edge is NaN). Edges rather than origin and size, so a box built from points holds exactly
// those points.
struct Extent {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    static constexpr Extent of(const Rect& r) { return {r.minX(), r.minY(), r.maxX(), r.maxY()}; }

    constexpr bool empty() const { return !(minX <= maxX && minY <= maxY); }
    constexpr void add(Point p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    constexpr void add(const Extent& e) {
        if (e.empty()) return;
        add(Point{e.minX, e.minY});
        add(Point{e.maxX, e.maxY});
    }
    friend constexpr bool operator==(const Extent&, const Extent&) = default;
};

}  // namespace orvane
