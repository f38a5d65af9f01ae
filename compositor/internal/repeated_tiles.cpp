#include "compositor/internal/repeated_tiles.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "compositor/internal/layer_geometry.h"

namespace orvane::compositing {

namespace {

// A tile's place on the grid, in whole tiles from the first tile.
using Cell = std::pair<long long, long long>;

// Offsets come from products and sums of the tile size; anything farther than this from a
// whole number of tiles is not on the grid.
constexpr double cellTolerance = 1e-6;

// A leaf that shows only its contents, fully opaque.
bool isPlainTile(const Layer& layer) {
    return layer.contents && hasArea(layer.bounds) && layer.opacity == 1 && !layer.mask &&
           !layer.masksToBounds && layer.sublayers().empty() && !paintsBackground(layer) &&
           !layer.asShapeLayer();
}

}  // namespace

bool RepeatedTilesPainter::paintFaded(cairo_t* cr, const Layer& layer, const Affine& m,
                                      double time) {
    // 1. A layer that draws nothing itself, over tiles alone.
    if (layer.mask || layer.masksToBounds || layer.contents || paintsBackground(layer) ||
        layer.asShapeLayer() || layer.sublayers().empty())
        return false;
    const Layer& first = *layer.sublayers().front();
    if (!isPlainTile(first)) return false;
    const auto firstMatrix = layerMatrix(first, m, time);
    if (!firstMatrix) return false;
    cairo_matrix_t toFirst = cairoMatrix(*firstMatrix);  // device -> the first tile's space
    cairo_matrix_invert(&toFirst);                       // layerMatrix checked it can be
    const Rect& cell = first.bounds;

    // 2. Every tile the same image at the same size and turn, a whole number of tiles away
    // from the first, each cell taken once.
    std::set<Cell> cells;
    for (const LayerRef& child : layer.sublayers()) {
        const Layer& tile = *child;
        if (!isPlainTile(tile) || tile.contents != first.contents ||
            tile.magnificationFilter != first.magnificationFilter || tile.bounds.size != cell.size)
            return false;
        const auto matrix = layerMatrix(tile, m, time);
        if (!matrix || matrix->xx != firstMatrix->xx || matrix->yx != firstMatrix->yx ||
            matrix->xy != firstMatrix->xy || matrix->yy != firstMatrix->yy)
            return false;
        const Point corner = matrix->apply(tile.bounds.origin);
        double x = corner.x, y = corner.y;
        cairo_matrix_transform_point(&toFirst, &x, &y);
        const double column = (x - cell.minX()) / cell.size.width;
        const double row = (y - cell.minY()) / cell.size.height;
        if (!(std::abs(column - std::round(column)) < cellTolerance &&
              std::abs(row - std::round(row)) < cellTolerance))
            return false;
        if (!cells.emplace(std::llround(column), std::llround(row)).second) return false;
    }

    // 3. The cells fill their bounding rectangle.
    long long minColumn = cells.begin()->first, maxColumn = minColumn;
    long long minRow = cells.begin()->second, maxRow = minRow;
    for (const auto& [column, row] : cells) {
        minColumn = std::min(minColumn, column), maxColumn = std::max(maxColumn, column);
        minRow = std::min(minRow, row), maxRow = std::max(maxRow, row);
    }
    const long long columns = maxColumn - minColumn + 1, rows = maxRow - minRow + 1;
    if (static_cast<double>(columns) * static_cast<double>(rows) != double(cells.size()))
        return false;

    cairo_surface_t* image = images_.surfaceFor(first.contents);
    if (!image) return false;

    // 4. The image repeating from the first tile (row 0 at its top), over the grid's rectangle.
    const double texelsPerPointX = first.contents->width / cell.size.width;
    const double texelsPerPointY = first.contents->height / cell.size.height;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
    cairo_matrix_t toImage;  // the first tile's space -> image pixels
    cairo_matrix_init(&toImage, texelsPerPointX, 0, 0, -texelsPerPointY,
                      -cell.minX() * texelsPerPointX, cell.maxY() * texelsPerPointY);
    cairo_pattern_set_matrix(pattern, &toImage);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, first.magnificationFilter == MagnificationFilter::nearest
                                          ? CAIRO_FILTER_NEAREST
                                          : CAIRO_FILTER_BILINEAR);

    cairo_save(cr);
    const cairo_matrix_t tileSpace = cairoMatrix(*firstMatrix);
    cairo_set_matrix(cr, &tileSpace);
    cairo_new_path(cr);
    cairo_rectangle(cr, cell.minX() + double(minColumn) * cell.size.width,
                    cell.minY() + double(minRow) * cell.size.height,
                    double(columns) * cell.size.width, double(rows) * cell.size.height);
    cairo_clip(cr);
    cairo_set_source(cr, pattern);
    cairo_paint_with_alpha(cr, layer.opacity);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
    return true;
}

}  // namespace orvane::compositing
