#include "compositor/internal/turned_art.h"

#include <algorithm>
#include <utility>

#include "compositor/internal/polygon_fill.h"

namespace orvane::compositing {

void composeTurnedArt(const GrainedTile& ground, std::span<const TurnedShape> shapes, int originX,
                      int originY, Frame& frame, PixelRect area, ChangedArea* changes) {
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
    std::vector<std::uint32_t> buffer(std::size_t(area.width));
    ChangedRowWriter writer(frame, area, changes);
    for (int y = area.y; y < area.bottom(); ++y) {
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
        int x = area.x;
        for (const auto& [x0, x1] : covered) {
            if (x0 > x)
                copyTiledRow(ground, y, x, x0, originX, originY, buffer.data() + (x - area.x));
            x = std::max(x, x1);
        }
        if (x < area.right())
            copyTiledRow(ground, y, x, area.right(), originX, originY,
                         buffer.data() + (x - area.x));
        for (std::size_t i = 0; i < shapes.size(); ++i)
            if (pieces[i])
                paintPieces(*pieces[i], shapes[i].tile, originX, originY, y, buffer.data(), area.x);
        writer.write(y, buffer.data());
    }
}

}  // namespace orvane::compositing
