/*
 * Fills polygons with a repeating tile, smoothing their edges by the area covered in each pixel.
 * PolygonRows turns outlines into edges sorted by their top, and cellsOf reduces those crossing a
 * row to cells in column order, which carry signed heights and areas. Coverage then takes one of
 * two ways: fillPolygons paints it straight into the frame, while piecesOf stores it as pieces
 * that paintPieces lays down within a chosen range of columns. Rows must be taken from the top
 * down, since edges are picked up and dropped as the scan passes them.
 */
#include "compositor/internal/polygon_fill.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane::compositing {

namespace {

using Edge = PolygonRows::Edge;
using Cell = PolygonRows::Cell;

// Turns each polygon, closed from its last point to its first, into edges that all run downwards;
// `winding` keeps the original direction, 1 for down and -1 for up. One non-finite point empties
// the whole result, not just its own polygon.
std::vector<Edge> edgesOf(std::span<const std::vector<Point>> polygons) {
    std::vector<Edge> edges;
    for (const std::vector<Point>& polygon : polygons) {
        const std::size_t n = polygon.size();
        for (std::size_t i = 0; i < n && n > 1; ++i) {
            Point a = polygon[i], b = polygon[(i + 1) % n];
            if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) ||
                !std::isfinite(b.y))
                return {};             // as Cairo, which takes no such path: nothing drawn
            if (a.y == b.y) continue;  // encloses nothing by itself
            double winding = 1;
            if (a.y > b.y) std::swap(a, b), winding = -1;
            const double dxdy = (b.x - a.x) / (b.y - a.y);
            // The last value is the signed height gained per unit of x: from (0, 0) to (4, 2),
            // dxdy is 2 and it is 0.5. For an upright edge it is infinite, and addSegment returns
            // before using it.
            edges.push_back({a.x, a.y, b.x, b.y, dxdy, winding, winding / std::abs(dxdy)});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    return edges;
}

// floor() for values well inside the int range, without a library call.
inline int floorToInt(double v) {
    // The cast rounds towards zero, so negative fractions need one less: -1.25 gives -1, then -2.
    const int i = int(v);
    return i - (v < i);
}

// Adds the piece of an edge inside one pixel row, from (xa, ya) to (xb, yb) with ya < yb
// measured from the row's top, pixel column by column. Columns left of the clip only pass
// their height on to the pixels right of them, so they fold into one cell just left of it;
// columns right of it change nothing inside it.
[[gnu::always_inline]] inline void addSegment(std::vector<Cell>& cells, double xa, double ya,
                                              double xb, double yb, double winding, double perX,
                                              const PixelRect& clip) {
    const double height = (yb - ya) * winding;
    const double left = std::min(xa, xb), right = std::max(xa, xb);
    const double clipLeft = clip.x, clipRight = clip.right();
    if (left >= clipRight) return;
    // The height must still be passed on: without this cell, pixels inside a shape whose left edge
    // lies outside the clip would lose their coverage.
    if (right <= clipLeft) {
        cells.push_back({clip.x - 1, height, 0});
        return;
    }
    if (right == left) {  // upright: one pixel
        const int x = floorToInt(left);
        // A cell's third value is its height times twice the segment's mean distance from the
        // pixel's left side. Upright at x = 3.25, the factor is 0.5 in column 3.
        const double offset = 2 * (left - x);
        cells.push_back({x, height, height * offset});
        return;
    }
    double from = left;
    if (from < clipLeft) {
        cells.push_back({clip.x - 1, (clipLeft - from) * perX, 0});
        from = clipLeft;
    }
    const double end = std::min(right, clipRight);
    int column = floorToInt(from);
    // One cell per column crossed. From x = 2.5 to 4.25 at 0.5 per unit, columns 2, 3 and 4 get
    // heights 0.25, 0.5 and 0.125, with areas 0.375, 0.5 and 0.03125.
    while (from < end) {
        const double to = std::min(right, column + 1.0);
        const double h = (to - from) * perX;
        cells.push_back({column, h, h * ((from - column) + (to - column))});
        from = to;
        ++column;
    }
}

// source * a + destination * (255 - a), each channel divided by 255 and rounded.
[[gnu::always_inline]] inline std::uint32_t blend(std::uint32_t source, std::uint32_t destination,
                                                  unsigned a) {
    const unsigned b = 255 - a;
    // Two channels share one word, 16 bits each. A sum is at most 255 * 255 + 128 = 65153, and
    // adding its own high byte still fits, so nothing carries into the neighbour. Adding v >> 8
    // before the last shift divides by 255: 255 over 0 at alpha 128 gives 32768, then 32896, then
    // 128.
    std::uint32_t rb = (source & 0xff00ff) * a + (destination & 0xff00ff) * b + 0x800080;
    rb = ((rb + ((rb >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
    std::uint32_t ag =
        ((source >> 8) & 0xff00ff) * a + ((destination >> 8) & 0xff00ff) * b + 0x800080;
    // These two channels belong in the high bytes, so they are masked in place and not shifted
    // down.
    ag = (ag + ((ag >> 8) & 0xff00ff)) & 0xff00ff00;
    return rb | ag;
}

}  // namespace

PolygonRows::PolygonRows(std::span<const std::vector<Point>> polygons, PixelRect clip)
    : clip_(clip) {
    if (clip.empty()) return;
    edges_ = edgesOf(polygons);
    if (edges_.empty()) return;
    double bottom = -std::numeric_limits<double>::infinity();
    for (const Edge& e : edges_) bottom = std::max(bottom, e.y1);
    const double top = edges_.front().y0;
    if (!(top < clip.bottom()) || !(bottom > clip.y)) return;
    // Clamped to the clip while still double, so far-off coordinates cannot overflow the cast.
    // Edges from y = 2.3 to 7.1 in a clip of rows 0 to 99 give rows 2 up to but not including 8.
    firstRow_ = int(std::max(double(clip.y), std::floor(top)));
    endRow_ = int(std::min(double(clip.bottom()), std::ceil(bottom)));
}

// Gives the row's cells in column order. next_ only moves forward and finished edges leave
// active_, so a row above one already asked for would miss edges. The result is a shared buffer
// that the next call overwrites, and active_ points into edges_, which must therefore stay put
// after construction.
const std::vector<PolygonRows::Cell>& PolygonRows::cellsOf(int row) {
    cells_.clear();
    const double rowTop = row, rowBottom = row + 1.0;
    std::erase_if(active_, [&](const Edge* e) { return e->y1 <= rowTop; });
    // Edges are sorted by top, so the first one starting below the row ends the search. One that
    // also ended above the row, as can happen above the clip, is passed over for good.
    for (; next_ < edges_.size() && edges_[next_].y0 < rowBottom; ++next_)
        if (edges_[next_].y1 > rowTop) active_.push_back(&edges_[next_]);
    if (active_.empty()) return cells_;

    const PixelRect& clip = clip_;
    std::vector<Cell>& cells = cells_;
    for (const Edge* e : active_) {
        const double ya = std::max(e->y0, rowTop), yb = std::min(e->y1, rowBottom);
        if (!(yb > ya)) continue;
        // x along the edge, kept within its ends against rounding.
        const double lo = std::min(e->x0, e->x1), hi = std::max(e->x0, e->x1);
        const double xa = std::clamp(e->x0 + (ya - e->y0) * e->dxdy, lo, hi);
        const double xb = std::clamp(e->x0 + (yb - e->y0) * e->dxdy, lo, hi);
        addSegment(cells, xa, ya - rowTop, xb, yb - rowTop, e->winding, e->heightPerX, clip);
    }
    // Mostly a handful of cells a row, each edge's already in order.
    if (cells.size() <= 16) {
        // An insertion sort, cheap on short and nearly ordered lists; like the stable sort below,
        // it leaves cells of the same column in the order they were added.
        for (std::size_t i = 1; i < cells.size(); ++i)
            for (std::size_t j = i; j > 0 && cells[j].x < cells[j - 1].x; --j)
                std::swap(cells[j], cells[j - 1]);
    } else {
        std::stable_sort(cells.begin(), cells.end(),
                         [](const Cell& a, const Cell& b) { return a.x < b.x; });
    }
    return cells;
}

const std::vector<CoverPiece>& PolygonRows::piecesOf(int row) {
    // Coverage that comes to alpha 0 leaves no piece. The buffer is reused, so a caller must be
    // done with one row's pieces before asking for the next.
    pieces_.clear();
    scanRow(
        row,
        [&](int x, double coverage) {
            if (const unsigned a = coverageAlpha(coverage)) pieces_.push_back({x, x + 1, a});
        },
        [&](int x0, int x1, double coverage) {
            if (const unsigned a = coverageAlpha(coverage)) pieces_.push_back({x0, x1, a});
        });
    return pieces_;
}

namespace {

// Pixels x0 to x1 of device row y (`from`, the tile's row for it) laid over `to` (to[0] is
// pixel x0) at coverage `alpha`.
[[gnu::always_inline]] inline void paintRun(const GrainedTile& tile, const std::uint32_t* from,
                                            int originX, int originY, int y, int x0, int x1,
                                            unsigned alpha, std::uint32_t* to) {
    // Full coverage replaces the pixel without reading what was there.
    if (alpha == 255) {
        if (x1 - x0 == 1)
            *to = from[tileColumnAt(tile, x0, originX)];
        else
            copyTiledRow(tile, y, x0, x1, originX, originY, to);
        return;
    }
    // The column is worked out once and then wrapped by hand, which spares a division for each
    // pixel.
    for (int x = x0, column = tileColumnAt(tile, x0, originX); x < x1; ++x, ++to) {
        *to = blend(from[column], *to, alpha);
        if (++column == tile.width) column = 0;
    }
}

}  // namespace

// Lays one row's pieces within columns x0 to x1; row[0] is the pixel at column rowX. The pieces
// must be in rising column order, as the loop stops at the first one starting at or beyond x1.
void paintPieces(std::span<const CoverPiece> pieces, const GrainedTile& tile, int originX,
                 int originY, int y, std::uint32_t* row, int rowX, int x0, int x1) {
    if (pieces.empty()) return;
    const std::uint8_t* grey = greyRowAt(tile, y, originY);
    const std::uint32_t* byGrey = tile.pixelByGrey;
    for (const CoverPiece& piece : pieces) {
        if (piece.x1 <= x0) continue;
        if (piece.x0 >= x1) break;
        const int start = std::max(piece.x0, x0), end = std::min(piece.x1, x1);
        std::uint32_t* to = row + (start - rowX);
        if (piece.alpha == 255) {
            lookUpTiledRow(tile, y, start, end, originX, originY, to);
            continue;
        }
        for (int x = start, column = tileColumnAt(tile, start, originX); x < end; ++x, ++to) {
            *to = blend(byGrey[grey[column]], *to, piece.alpha);
            if (++column == tile.width) column = 0;
        }
    }
}

void fillPolygons(std::span<const std::vector<Point>> polygons, const GrainedTile& tile,
                  int originX, int originY, Frame& frame, PixelRect clip) {
    // Cut to the frame first, so that the row and column offsets below stay inside its memory.
    clip = clip.intersected({0, 0, frame.width(), frame.height()});
    if (tile.width <= 0 || tile.height <= 0) return;
    PolygonRows rows(polygons, clip);
    auto* base = reinterpret_cast<unsigned char*>(frame.data());
    for (int y = rows.firstRow(); y < rows.endRow(); ++y) {
        auto* to = reinterpret_cast<std::uint32_t*>(base + std::ptrdiff_t{y} * frame.strideBytes());
        const std::uint32_t* from = tileRowAt(tile, y, originY);
        rows.scanRow(
            y,
            [&](int x, double coverage) {
                if (const unsigned a = coverageAlpha(coverage))
                    paintRun(tile, from, originX, originY, y, x, x + 1, a, to + x);
            },
            [&](int x0, int x1, double coverage) {
                if (const unsigned a = coverageAlpha(coverage))
                    paintRun(tile, from, originX, originY, y, x0, x1, a, to + x0);
            });
    }
}

}  // namespace orvane::compositing
