#include "compositor/internal/turned_art.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "compositor/internal/polygon_fill.h"
#include "foundation/inverse_trigonometry.h"
#include "foundation/trigonometry.h"

namespace orvane::compositing {

MarkedChunks::MarkedChunks(PixelRect area)
    : area_(area),
      wordsPerRow_(area.empty() ? 0 : (area.width + 64 * chunkPixels - 1) / (64 * chunkPixels)),
      bits_(std::size_t(wordsPerRow_) * std::size_t(std::max(area.height, 0)), 0) {}

void MarkedChunks::mark(int y, double x0, double x1) {
    if (y < area_.y || y >= area_.bottom() || !(x0 <= x1)) return;
    // Cut to the area before turning into whole pixels; a pixel meets [x0, x1] if it ends at
    // x0 or starts at x1.
    const double lo = std::clamp(x0, double(area_.x) - 2, double(area_.right()) + 2);
    const double hi = std::clamp(x1, double(area_.x) - 2, double(area_.right()) + 2);
    const int first = std::max(area_.x, int(std::floor(lo)) - 1);
    const int last = std::min(area_.right() - 1, int(std::floor(hi)));
    if (first > last) return;
    std::uint64_t* row = bits_.data() + std::size_t(y - area_.y) * std::size_t(wordsPerRow_);
    const int c0 = (first - area_.x) / chunkPixels, c1 = (last - area_.x) / chunkPixels;
    const std::uint64_t from = ~std::uint64_t{0} << (c0 % 64);
    const std::uint64_t through = ~std::uint64_t{0} >> (63 - c1 % 64);
    if (c0 / 64 == c1 / 64) {
        row[c0 / 64] |= from & through;
        return;
    }
    row[c0 / 64] |= from;
    for (int w = c0 / 64 + 1; w < c1 / 64; ++w) row[w] = ~std::uint64_t{0};
    row[c1 / 64] |= through;
}

void MarkedChunks::spansOf(int y, std::vector<std::pair<int, int>>& spans) const {
    spans.clear();
    if (y < area_.y || y >= area_.bottom()) return;
    const std::uint64_t* row = bits_.data() + std::size_t(y - area_.y) * std::size_t(wordsPerRow_);
    const int chunks = (area_.width + chunkPixels - 1) / chunkPixels;
    for (int c = 0; c < chunks;) {
        const std::uint64_t word = row[c / 64] >> (c % 64);
        if (word == 0) {
            c = (c / 64 + 1) * 64;
            continue;
        }
        c += std::countr_zero(word);
        if (c >= chunks) break;
        int end = c;
        while (end < chunks && (row[end / 64] >> (end % 64) & 1)) ++end;
        const int x0 = area_.x + c * chunkPixels;
        const int x1 = std::min(area_.right(), area_.x + end * chunkPixels);
        if (!spans.empty() && spans.back().second == x0)
            spans.back().second = x1;
        else
            spans.emplace_back(x0, x1);
        c = end;
    }
}

namespace {

double squaredDistance(Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}

// Marks the pixels of `area` within `reach` of the quadrilateral hull of an edge from a0 to b0
// and the same edge from a1 to b1, row by row: where the edge passes on its way when each end
// goes straight to its new place.
void markHull(const Point (&corners)[4], double reach, PixelRect area, MarkedChunks& marks) {
    double top = corners[0].y, bottom = top, left = corners[0].x, right = left;
    for (const Point& p : corners) {
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        left = std::min(left, p.x), right = std::max(right, p.x);
    }
    top -= reach, bottom += reach;
    if (!(bottom >= area.y && top < area.bottom())) return;  // also when not finite
    const int firstRow = std::max(area.y, int(std::floor(std::max(top, area.y - 2.0))) - 1);
    const int endRow =
        std::min(area.bottom(), int(std::ceil(std::min(bottom, area.bottom() + 2.0))) + 1);
    left = std::max(left - reach, double(area.x));
    right = std::min(right + reach, double(area.right()));
    if (!(left <= right)) return;
    // A narrow hull marks its box, a chunk or so wider than the hull at most.
    if (right - left <= 2 * reach + MarkedChunks::chunkPixels) {
        for (int y = firstRow; y < endRow; ++y) marks.mark(y, left, right);
        return;
    }
    // Otherwise the part of the hull within each row widened by the reach: the hull's edges
    // are among the six segments between its corners, and the others lie inside it.
    struct Segment {
        Point a, b;  // a above
        double dxdy;
    };
    Segment segments[6];
    int count = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            Point a = corners[i], b = corners[j];
            if (a.y > b.y) std::swap(a, b);
            segments[count++] = {a, b, b.y - a.y <= 0 ? 0 : (b.x - a.x) / (b.y - a.y)};
        }
    for (int y = firstRow; y < endRow; ++y) {
        const double lo = y - reach, hi = y + 1 + reach;
        double xMin = std::numeric_limits<double>::infinity(), xMax = -xMin;
        for (const auto& [a, b, dxdy] : segments) {
            if (b.y < lo || a.y > hi) continue;
            if (b.y - a.y <= 0) {
                xMin = std::min({xMin, a.x, b.x}), xMax = std::max({xMax, a.x, b.x});
                continue;
            }
            const double ya = std::max(a.y, lo), yb = std::min(b.y, hi);
            const double xa = a.x + (ya - a.y) * dxdy, xb = a.x + (yb - a.y) * dxdy;
            xMin = std::min({xMin, xa, xb}), xMax = std::max({xMax, xa, xb});
        }
        if (xMin <= xMax)
            marks.mark(y, std::max(xMin - reach, left), std::min(xMax + reach, right));
    }
}

}  // namespace

bool markSwept(std::span<const TurnedShape> before, std::span<const TurnedShape> after,
               PixelRect within, MarkedChunks& marks) {
    within = within.intersected(marks.area());
    // 1. The same outlines point for point; the first point and the one farthest from it give
    // the turn.
    if (before.size() != after.size()) return false;
    const Point* first0 = nullptr;
    const Point* first1 = nullptr;
    const Point *far0 = nullptr, *far1 = nullptr;
    double farthest = 0;
    for (std::size_t k = 0; k < before.size(); ++k) {
        const auto& polygons0 = before[k].polygons;
        const auto& polygons1 = after[k].polygons;
        if (polygons0.size() != polygons1.size()) return false;
        for (std::size_t j = 0; j < polygons0.size(); ++j) {
            if (polygons0[j].size() != polygons1[j].size()) return false;
            for (std::size_t i = 0; i < polygons0[j].size(); ++i) {
                if (!first0) first0 = &polygons0[j][i], first1 = &polygons1[j][i];
                const double d = squaredDistance(*first0, polygons0[j][i]);
                if (d > farthest) farthest = d, far0 = &polygons0[j][i], far1 = &polygons1[j][i];
            }
        }
    }
    if (!(farthest >= 16)) return false;  // 4 pixels
    const Point v0{far0->x - first0->x, far0->y - first0->y};
    const Point v1{far1->x - first1->x, far1->y - first1->y};
    const double turn = exactAtan2(v0.x * v1.y - v0.y * v1.x, v0.x * v1.x + v0.y * v1.y);
    if (!(std::abs(turn) <= std::numbers::pi / 2)) return false;

    // 2. Every point where that turn about the first point, then the first point's shift,
    // takes it (to well within a pixel's rounding).
    constexpr double tolerance = 1e-4;
    const SineCosine rotation = exactSinCos(turn);
    const double c = rotation.cos, s = rotation.sin;
    for (std::size_t k = 0; k < before.size(); ++k)
        for (std::size_t j = 0; j < before[k].polygons.size(); ++j)
            for (std::size_t i = 0; i < before[k].polygons[j].size(); ++i) {
                const Point p = before[k].polygons[j][i], q = after[k].polygons[j][i];
                const double x = p.x - first0->x, y = p.y - first0->y;
                const Point moved{first1->x + c * x - s * y, first1->y + s * x + c * y};
                if (!(squaredDistance(moved, q) <= tolerance * tolerance)) return false;
            }

    // 3. A pixel changes only if the shapes cover it differently before and after. Let each
    // point go straight to its new place: the outlines then move continuously, and a pixel
    // whose square no edge meets on the way is covered the same (whole or not at all) all the
    // way. An edge on its way stays within the hull of its two places, which is thin where
    // the edge slides along itself, as the arcs of a turning ring do (a band as wide as the
    // move around the halfway edge marked many pixels no edge crossed). Each edge marks the
    // pixels that come within a quarter pixel of that hull, for the cells' rounding.
    for (std::size_t k = 0; k < before.size(); ++k)
        for (std::size_t j = 0; j < before[k].polygons.size(); ++j) {
            const std::vector<Point>& p0 = before[k].polygons[j];
            const std::vector<Point>& p1 = after[k].polygons[j];
            const std::size_t n = p0.size();
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t e = i + 1 == n ? 0 : i + 1;  // closed
                const Point corners[4] = {p0[i], p0[e], p1[i], p1[e]};
                markHull(corners, 0.25, within, marks);
            }
        }
    return true;
}

void composeTurnedArt(const GrainedTile& ground, std::span<const TurnedShape> shapes, int originX,
                      int originY, Frame& frame, PixelRect area, ChangedArea* changes,
                      const MarkedChunks* only) {
    area = area.intersected({0, 0, frame.width(), frame.height()});
    if (area.empty() || ground.width <= 0 || ground.height <= 0) return;
    std::vector<PolygonRows> rows;
    rows.reserve(shapes.size());
    for (const TurnedShape& shape : shapes) rows.emplace_back(shape.polygons, area);

    // The ground goes only where no shape covers a long run whole: a shape that does sets
    // every pixel of it, whatever lies beneath (a shape blended there before it is then
    // overwritten, one after blends over it). Short runs are left to be drawn over.
    constexpr int longRun = 16;
    std::vector<const std::vector<CoverPiece>*> pieces(shapes.size());
    std::vector<std::pair<int, int>> covered;
    std::vector<std::pair<int, int>> spans{{area.x, area.right()}};
    std::vector<std::uint32_t> buffer(std::size_t(area.width));
    ChangedRowWriter writer(frame, area, changes);
    for (int y = area.y; y < area.bottom(); ++y) {
        if (only) {
            only->spansOf(y, spans);
            if (spans.empty()) continue;
        }
        covered.clear();
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            PolygonRows& shapeRows = rows[i];
            pieces[i] = y < shapeRows.firstRow() || y >= shapeRows.endRow()
                            ? nullptr
                            : &shapeRows.piecesOf(y);
            if (pieces[i])
                for (const CoverPiece& piece : *pieces[i])
                    if (piece.alpha == 255 && piece.x1 - piece.x0 >= longRun)
                        covered.emplace_back(piece.x0, piece.x1);
        }
        std::sort(covered.begin(), covered.end());
        for (const auto& [start, end] : spans) {
            int x = start;
            for (const auto& [x0, x1] : covered) {
                if (x0 >= end) break;
                if (x0 > x)
                    lookUpTiledRow(ground, y, x, x0, originX, originY,
                                   buffer.data() + (x - area.x));
                x = std::max(x, x1);
            }
            if (x < end)
                lookUpTiledRow(ground, y, x, end, originX, originY, buffer.data() + (x - area.x));
            for (std::size_t i = 0; i < shapes.size(); ++i)
                if (pieces[i])
                    paintPieces(*pieces[i], shapes[i].tile, originX, originY, y, buffer.data(),
                                area.x, start, end);
        }
        if (only)
            writer.write(y, buffer.data(), spans);
        else
            writer.write(y, buffer.data());
    }
}

}  // namespace orvane::compositing
