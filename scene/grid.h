// The grid of square cells laid over the screen, fixed for a scene's life. Cell (c, r) is the
// square with corner origin + cell * (c, r) and side `cell`; the grid is centred on the screen
// to the device pixel and may overhang each side by up to half a cell. Takes the screen size
// and backing scale; draws nothing.
#pragma once

#include <cstdint>

#include "foundation/coordinates.h"
#include "geometry/block_spec.h"

namespace orvane {

// A half-open range of grid indices.
struct IndexRange {
    std::int64_t lower = 0, upper = 0;
    std::int64_t count() const { return upper - lower; }
    bool contains(std::int64_t i) const { return lower <= i && i < upper; }
    friend bool operator==(const IndexRange&, const IndexRange&) = default;
};

struct Grid {
    double cell = 1;  // points
    std::int64_t cols = 1, rows = 1;
    Point origin;  // of cell (0, 0), a whole number of device pixels
    // Lines whose cells lie on screen to within half a point; every line when none does.
    IndexRange wholeCols, wholeRows;

    // Callers pass a finite size of at least 1 x 1 point and a scale of at least 1.
    static Grid forScreen(Size size, double scale);

    // Frame rectangle of a block with this spec, in content coordinates.
    Rect frameFor(const Spec& spec) const;

    friend bool operator==(const Grid&, const Grid&) = default;
};

// A block's centre in cell units.
Point centreOf(const Spec& spec);
// Blocks sharing a stretch of edge; touching corners do not count.
bool areNeighbours(const Spec& a, const Spec& b);

}  // namespace orvane
