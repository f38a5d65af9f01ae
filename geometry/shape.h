// The seven primitive shapes of the motifs, in unit-cell coordinates, and their outlines.
//
// Corners are numbered counter-clockwise from the lower left (0 lower left, 1 lower right,
// 2 upper right, 3 upper left) and read modulo 4, so -1 is 3 and 5 is 1.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "foundation/path.h"

namespace orvane {

struct QuarterShape {  // quarter disc on a corner, opening into the cell
    std::int64_t corner = 0;
    double r = 1;
    friend bool operator==(const QuarterShape&, const QuarterShape&) = default;
};
struct BandShape {  // quarter ring between r0 and r1 on a corner
    std::int64_t corner = 0;
    double r0 = 0.5, r1 = 1;
    friend bool operator==(const BandShape&, const BandShape&) = default;
};
struct DiscShape {
    double cx = 0.5, cy = 0.5, r = 0.5;
    friend bool operator==(const DiscShape&, const DiscShape&) = default;
};
struct HalfShape {  // half disc bulging toward `facing` (radians)
    double cx = 0.5, cy = 0, r = 0.5, facing = 0;
    friend bool operator==(const HalfShape&, const HalfShape&) = default;
};
struct PolyShape {
    std::vector<Point> points;
    friend bool operator==(const PolyShape&, const PolyShape&) = default;
};
struct LensShape {  // overlap of the unit discs on corners 0 and 2
    friend bool operator==(const LensShape&, const LensShape&) = default;
};
struct ArchShape {  // lower half of the cell capped by a half disc of radius 0.5
    friend bool operator==(const ArchShape&, const ArchShape&) = default;
};

struct Shape {
    std::variant<QuarterShape, BandShape, DiscShape, HalfShape, PolyShape, LensShape, ArchShape>
        value;

    // The closed outline scaled to a cell of `side` points; the unit outline if scaling fails.
    Path path(double side) const;
    // The outline in the unit cell.
    Path unitPath() const;

    friend bool operator==(const Shape&, const Shape&) = default;
};

// Corner k modulo 4 (by its two low bits): its point in the unit cell and its start angle.
Point cornerPoint(std::int64_t corner);
double cornerStartAngle(std::int64_t corner);

}  // namespace orvane
