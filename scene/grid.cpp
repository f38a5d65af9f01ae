/*
 * Fits square cells to a screen and answers geometric questions about blocks on them. forScreen()
 * works in a fixed order: the cell size gives the line counts, these give the centred origin, and
 * all three decide which lines count as whole. The remaining functions only read a spec or the
 * finished grid.
 */
#include "scene/grid.h"

#include <algorithm>
#include <cmath>

#include "scene/tuning.h"

namespace orvane {

namespace {
using namespace tuning::construction;

// Rounds to the nearest integer, halves away from zero.
double roundHalfAway(double v) { return std::round(v); }

// Whole lines along one axis: cells lying on screen to within half a point.
IndexRange wholeRange(double origin, double cell, std::int64_t count, double extent) {
    std::int64_t first = -1, last = -1;
    for (std::int64_t k = 0; k < count; ++k) {
        bool whole = origin + cell * static_cast<double>(k) >= -wholeTolerancePoints &&
                     origin + cell * static_cast<double>(k + 1) <= extent + wholeTolerancePoints;
        if (!whole) continue;
        if (first < 0) first = k;
        last = k;
    }
    if (first < 0) return {0, count};
    return {first, last + 1};
}

std::int64_t lineCount(double extent, double cell) {
    // A leftover strip of at most sliverCells of a cell gets no line of its own.
    double n = std::ceil(extent / cell - sliverCells);
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(n));
}
}  // namespace

Grid Grid::forScreen(Size size, double scale) {
    Grid grid;
    const double width = size.width, height = size.height;
    double m = height < width ? height : width;
    // Rounded up to whole device pixels: at scale 2, 100.3 pixels become 101, or 50.5 points.
    grid.cell = std::ceil(scale * m / cellsOnShortSide) / scale;
    if (grid.cell <= smallestCellPoints) grid.cell = smallestCellPoints;

    grid.cols = lineCount(width, grid.cell);
    grid.rows = lineCount(height, grid.cell);

    // Negative when the cells are wider than the screen: three of 40 points on 100 start at -10.
    grid.origin.x =
        roundHalfAway((width - static_cast<double>(grid.cols) * grid.cell) * 0.5 * scale) / scale;
    grid.origin.y =
        roundHalfAway((height - static_cast<double>(grid.rows) * grid.cell) * 0.5 * scale) / scale;

    grid.wholeCols = wholeRange(grid.origin.x, grid.cell, grid.cols, width);
    grid.wholeRows = wholeRange(grid.origin.y, grid.cell, grid.rows, height);
    return grid;
}

Rect Grid::frameFor(const Spec& spec) const {
    return {{origin.x + cell * static_cast<double>(spec.col),
             origin.y + cell * static_cast<double>(spec.row)},
            {cell * static_cast<double>(spec.span), cell * static_cast<double>(spec.span)}};
}

Point centreOf(const Spec& spec) {
    const double half = static_cast<double>(spec.span) * 0.5;
    return {half + static_cast<double>(spec.col), half + static_cast<double>(spec.row)};
}

bool areNeighbours(const Spec& b, const Spec& o) {
    // Length of the shared column stretch; zero or negative means none. Columns 0-1 against column
    // 1 give 2 - 1 = 1.
    const std::int64_t colOverlap =
        std::min(b.col + b.span, o.col + o.span) - std::max(b.col, o.col);
    const std::int64_t rowOverlap =
        std::min(b.row + b.span, o.row + o.span) - std::max(b.row, o.row);
    const bool stacked = colOverlap > 0 && (b.row + b.span == o.row || o.row + o.span == b.row);
    const bool sideBySide = rowOverlap > 0 && (b.col + b.span == o.col || o.col + o.span == b.col);
    return stacked || sideBySide;
}

}  // namespace orvane
