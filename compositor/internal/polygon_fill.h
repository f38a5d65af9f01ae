// Polygons filled straight into the frame with a grained colour, for art drawn turned.
//
// A turned shape is drawn afresh every frame of its turn. Cairo's scan converter samples 15
// rows per pixel row, and at these sizes that was a fifth of a live show's drawing. This
// filler works a pixel row at a time with exact areas (each edge leaves its covered area
// in the cells it crosses, and runs between them are whole), so its cost follows the rows and
// the edges, not the pixels. Its soft edges differ from Cairo's by a few levels (Cairo
// rounds coverage to its sample rows); inside, a pixel is the tile's, exactly as Cairo copies
// it. Internal to the compositor.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "compositor/frame.h"
#include "compositor/internal/grain_fold.h"
#include "compositor/pixel_rect.h"
#include "foundation/coordinates.h"

namespace orvane::compositing {

// What polygons cover of one pixel row: a run of pixels with one coverage, as a mask byte
// (never 0; 255 where covered whole).
struct CoverPiece {
    int x0, x1;
    unsigned alpha;
};

// The pixel rows of `clip` that closed polygons (device pixels, y down; the non-zero rule)
// reach, one at a time, as pieces in increasing x. What a pixel gets does not depend on
// `clip`, so a region comes out as in a full frame.
class PolygonRows {
  public:
    PolygonRows(std::span<const std::vector<Point>> polygons, PixelRect clip);
    // The rows reached; none when firstRow() >= endRow().
    int firstRow() const { return firstRow_; }
    int endRow() const { return endRow_; }
    // The pieces of `row`, asked in increasing order; valid until the next call.
    const std::vector<CoverPiece>& piecesOf(int row);
    // The same as calls, for filling straight in: pixel(x, coverage) for a pixel an edge
    // crosses, run(x0, x1, coverage) for the pixels between two. Coverage is signed; its size,
    // up to 1, is the covered fraction under the non-zero rule.
    template <class Pixel, class Run>
    void scanRow(int row, Pixel&& pixel, Run&& run);

    // The scan's own.
    // One edge, top to bottom; `winding` +1 where the outline ran downward, -1 upward.
    struct Edge {
        double x0, y0, x1, y1;
        double dxdy;
        double winding;
        double heightPerX;  // winding / |dxdy|: signed height per unit of x along the edge
    };

    // What the edges crossing one pixel of a row leave there: `cover`, the signed height they
    // span; `area`, the signed sum of height times (x at entry + x at exit) within the pixel, so
    // that the part of the pixel right of them is cover - area / 2.
    struct Cell {
        int x;
        double cover, area;
    };

  private:
    // The cells of `row` in increasing x, the cells of one pixel together.
    const std::vector<Cell>& cellsOf(int row);

    PixelRect clip_;
    std::vector<Edge> edges_;
    std::vector<const Edge*> active_;
    std::size_t next_ = 0;
    std::vector<Cell> cells_;
    std::vector<CoverPiece> pieces_;
    int firstRow_ = 0, endRow_ = 0;
};

template <class Pixel, class Run>
void PolygonRows::scanRow(int row, Pixel&& pixel, Run&& run) {
    // Each cell's pixel with the height of the cells before it and its own part; the run up to
    // the next cell with the height of all so far.
    const std::vector<Cell>& cells = cellsOf(row);
    double accumulated = 0;
    for (std::size_t i = 0; i < cells.size();) {
        const int x = cells[i].x;
        double cover = 0, area = 0;
        for (; i < cells.size() && cells[i].x == x; ++i)
            cover += cells[i].cover, area += cells[i].area;
        if (x >= clip_.x) pixel(x, accumulated + cover - area * 0.5);
        accumulated += cover;
        const int runEnd = std::min(i < cells.size() ? cells[i].x : clip_.right(), clip_.right());
        const int runStart = std::max(x + 1, clip_.x);
        if (runEnd > runStart) run(runStart, runEnd, accumulated);
    }
}

// The covered fraction as a mask byte.
inline unsigned coverageAlpha(double coverage) {
    const double a = std::abs(coverage);
    if (a >= 1) return 255;
    return unsigned(a * 255 + 0.5);
}

// Lays the pieces of device row `y` that fall between device pixels x0 and x1 over `row`
// (row[0] is device pixel `rowX`), with `tile` repeated from device pixel (originX, originY): a
// pixel covered whole takes the tile's pixel, one covered in part is blended toward it by the
// covered area.
void paintPieces(std::span<const CoverPiece> pieces, const GrainedTile& tile, int originX,
                 int originY, int y, std::uint32_t* row, int rowX, int x0, int x1);

// Fills the polygons with `tile` repeated from device pixel (originX, originY), cut to `clip`.
void fillPolygons(std::span<const std::vector<Point>> polygons, const GrainedTile& tile,
                  int originX, int originY, Frame& frame, PixelRect clip);

}  // namespace orvane::compositing
