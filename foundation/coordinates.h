// Points, sizes and rectangles in points. Origin at the lower left, y grows upward.
#pragma once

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

}  // namespace orvane
