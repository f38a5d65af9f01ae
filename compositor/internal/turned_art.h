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

#include <span>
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

// Fills `area` of `frame` as copyTiled with `ground` and then fillPolygons with each shape in
// turn would (all tiles repeated from device pixel (originX, originY)), writing only the
// pixels that differ from the frame's. Reports the tiles of ChangedArea::tileSize that
// changed to `changes`, if given.
void composeTurnedArt(const GrainedTile& ground, std::span<const TurnedShape> shapes, int originX,
                      int originY, Frame& frame, PixelRect area, ChangedArea* changes);

}  // namespace orvane::compositing
