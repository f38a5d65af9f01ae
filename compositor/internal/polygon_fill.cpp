#include "compositor/internal/polygon_fill.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane::compositing {

namespace {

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
            edges.push_back({a.x, a.y, b.x, b.y, dxdy, winding, winding / std::abs(dxdy)});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    return edges;
}

// floor() for values well inside the int range, without a library call.
inline int floorToInt(double v) {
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
    if (right <= clipLeft) {
        cells.push_back({clip.x - 1, height, 0});
        return;
    }
    if (right == left) {  // upright: one pixel
        const int x = floorToInt(left);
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
    while (from < end) {
        const double to = std::min(right, column + 1.0);
        const double h = (to - from) * perX;
        cells.push_back({column, h, h * ((from - column) + (to - column))});
        from = to;
        ++column;
    }
}

// Rows of `clip` the polygons reach, each as cells and the runs between them: calls
// pixel(x, y, coverage) for a cell, run(x0, x1, y, coverage) for the pixels between two,
// with signed coverage (its size, up to 1, is the covered fraction under the non-zero rule).
template <class Pixel, class Run>
void scan(std::span<const std::vector<Point>> polygons, PixelRect clip, Pixel&& pixel, Run&& run) {
    if (clip.empty()) return;
    const std::vector<Edge> edges = edgesOf(polygons);
    if (edges.empty()) return;
    double bottom = -std::numeric_limits<double>::infinity();
    for (const Edge& e : edges) bottom = std::max(bottom, e.y1);
    const double top = edges.front().y0;
    if (!(top < clip.bottom()) || !(bottom > clip.y)) return;
    const int firstRow = int(std::max(double(clip.y), std::floor(top)));
    const int endRow = int(std::min(double(clip.bottom()), std::ceil(bottom)));

    std::vector<const Edge*> active;
    std::vector<Cell> cells;
    std::size_t next = 0;
    for (int row = firstRow; row < endRow; ++row) {
        const double rowTop = row, rowBottom = row + 1.0;
        std::erase_if(active, [&](const Edge* e) { return e->y1 <= rowTop; });
        for (; next < edges.size() && edges[next].y0 < rowBottom; ++next)
            if (edges[next].y1 > rowTop) active.push_back(&edges[next]);
        if (active.empty()) continue;

        cells.clear();
        for (const Edge* e : active) {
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
            for (std::size_t i = 1; i < cells.size(); ++i)
                for (std::size_t j = i; j > 0 && cells[j].x < cells[j - 1].x; --j)
                    std::swap(cells[j], cells[j - 1]);
        } else {
            std::stable_sort(cells.begin(), cells.end(),
                             [](const Cell& a, const Cell& b) { return a.x < b.x; });
        }

        double accumulated = 0;
        for (std::size_t i = 0; i < cells.size();) {
            const int x = cells[i].x;
            double cover = 0, area = 0;
            for (; i < cells.size() && cells[i].x == x; ++i)
                cover += cells[i].cover, area += cells[i].area;
            if (x >= clip.x) pixel(x, row, accumulated + cover - area * 0.5);
            accumulated += cover;
            const int runEnd = std::min(i < cells.size() ? cells[i].x : clip.right(), clip.right());
            const int runStart = std::max(x + 1, clip.x);
            if (runEnd > runStart) run(runStart, runEnd, row, accumulated);
        }
    }
}

// The covered fraction as a mask byte.
unsigned alphaOf(double coverage) {
    const double a = std::abs(coverage);
    if (a >= 1) return 255;
    return unsigned(a * 255 + 0.5);
}

// source * a + destination * (255 - a), each channel divided by 255 and rounded.
[[gnu::always_inline]] inline std::uint32_t blend(std::uint32_t source, std::uint32_t destination,
                                                  unsigned a) {
    const unsigned b = 255 - a;
    std::uint32_t rb = (source & 0xff00ff) * a + (destination & 0xff00ff) * b + 0x800080;
    rb = ((rb + ((rb >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
    std::uint32_t ag =
        ((source >> 8) & 0xff00ff) * a + ((destination >> 8) & 0xff00ff) * b + 0x800080;
    ag = (ag + ((ag >> 8) & 0xff00ff)) & 0xff00ff00;
    return rb | ag;
}

}  // namespace

void fillPolygons(std::span<const std::vector<Point>> polygons, const GrainedTile& tile,
                  int originX, int originY, Frame& frame, PixelRect clip) {
    clip = clip.intersected({0, 0, frame.width(), frame.height()});
    if (tile.width <= 0 || tile.height <= 0) return;
    auto* base = reinterpret_cast<unsigned char*>(frame.data());
    auto rowOf = [&](int y) {
        return reinterpret_cast<std::uint32_t*>(base + std::ptrdiff_t{y} * frame.strideBytes());
    };
    // Rows come in order, each asked for several times.
    int tileRowY = std::numeric_limits<int>::min();
    const std::uint32_t* tileRowPixels = nullptr;
    auto tileRow = [&](int y) {
        if (y != tileRowY) tileRowY = y, tileRowPixels = tileRowAt(tile, y, originY);
        return tileRowPixels;
    };
    scan(
        polygons, clip,
        [&](int x, int y, double coverage) {
            const unsigned a = alphaOf(coverage);
            if (a == 0) return;
            std::uint32_t& to = rowOf(y)[x];
            const std::uint32_t from = tileRow(y)[tileColumnAt(tile, x, originX)];
            to = a == 255 ? from : blend(from, to, a);
        },
        [&](int x0, int x1, int y, double coverage) {
            const unsigned a = alphaOf(coverage);
            if (a == 0) return;
            if (a == 255) {
                copyTiled(tile, frame, {x0, y, x1 - x0, 1}, originX, originY);
                return;
            }
            std::uint32_t* to = rowOf(y);
            const std::uint32_t* from = tileRow(y);
            for (int x = x0, column = tileColumnAt(tile, x0, originX); x < x1; ++x) {
                to[x] = blend(from[column], to[x], a);
                if (++column == tile.width) column = 0;
            }
        });
}

}  // namespace orvane::compositing
