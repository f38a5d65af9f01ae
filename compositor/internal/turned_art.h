// A block whose art is turning: its ground and its turned shapes written a pixel row at a time.
// Internal to the compositor.
//
// Drawn layer by layer, every pixel of such a block is written at least twice a frame (the
// ground copied whole, then the shapes over it), and the whole block goes to the screen,
// though a turn moves only the pixels near the shapes' edges. Here each row is composed in a
// small buffer that stays in cache, with the same arithmetic in the same order, and written
// to the frame only where it differs: the frame's pixels come out the same, and what changed
// is known.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "compositor/frame.h"
#include "compositor/internal/changed_area.h"
#include "compositor/internal/grain_fold.h"
#include "foundation/coordinates.h"

namespace orvane::compositing {

// One shape of the art: its outlines in device pixels and the grained colour it is filled with.
struct TurnedShape {
    std::vector<std::vector<Point>> polygons;
    GrainedTile tile;
};

// The pixels of an area, in chunks of `chunkPixels` along each row, some of them marked.
class MarkedChunks {
  public:
    static constexpr int chunkPixels = 4;

    explicit MarkedChunks(PixelRect area);
    PixelRect area() const { return area_; }
    // Marks the chunks holding any pixel of row y that meets device x from x0 to x1.
    void mark(int y, double x0, double x1);
    // The marked pixels of row y as spans (device x, the end exclusive), in increasing x.
    void spansOf(int y, std::vector<std::pair<int, int>>& spans) const;

  private:
    PixelRect area_;
    int wordsPerRow_;
    std::vector<std::uint64_t> bits_;
};

// Marks in `marks` every pixel of `within` (and of its area) that the shapes may colour
// differently drawn as `after` than drawn as `before`, over the same ground in the same
// colours, and maybe some pixels around. That is known only when `after` is `before` moved
// rigidly (turned by at most a quarter turn about some point, or shifted), vertex for vertex:
// then a pixel changes only if an edge passes over it on the way, and the edges sweep narrow
// bands. False, with some pixels marked or none, otherwise.
bool markSwept(std::span<const TurnedShape> before, std::span<const TurnedShape> after,
               PixelRect within, MarkedChunks& marks);

// Fills `area` of `frame` as copyTiled with `ground` and then fillPolygons with each shape in
// turn would (all tiles repeated from device pixel (originX, originY)), writing only the
// pixels that differ from the frame's. Reports the tiles of ChangedArea::tileSize that
// changed to `changes`, if given. With `only`, which must cover `area`, only its marked
// pixels are composed: the frame must already hold the rest.
void composeTurnedArt(const GrainedTile& ground, std::span<const TurnedShape> shapes, int originX,
                      int originY, Frame& frame, PixelRect area, ChangedArea* changes,
                      const MarkedChunks* only = nullptr);

}  // namespace orvane::compositing
