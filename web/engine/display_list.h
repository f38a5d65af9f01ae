// What the page draws for one frame: for each damaged rectangle, the drawing of the layers
// that reach it, as a flat list of 32-bit floats the page's painter replays on a Canvas 2D
// context. It serialises the compositor's frame plan (compositor/frame_plan.h): the same
// matrices and extents, culling by extent, groups for opacity and masks, and the grain's
// tiles faded one by one as the compositor's painter does; only the pixels are left to the
// canvas.
//
// Format: a sequence of records, each an opcode followed by its operands (all floats).
//   rect x y w h          a damaged rectangle (device pixels, y down) begins: the page clips
//                         to it and clears it; the records up to the next rect draw into it
//   transform a b c d e f the matrix for the next records: layer points to device pixels
//                         (Canvas 2D's setTransform order, Cairo's xx yx xy yy x0 y0)
//   fillRoundedRect x y w h radius r g b a   a background (r g b in 0..255, a in 0..1)
//   clipRoundedRect x y w h radius           save, then clip (masks-to-bounds)
//   restore                                  undoes the last clipRoundedRect
//   fillPath r g b a count  then count elements, each its kind and operands:
//       move x y | line x y | arc cx cy rx ry start sweep | ellipse cx cy rx ry | close
//   image id alpha nearest x y w h  image `id` stretched over the rectangle (layer points),
//                         its row 0 along the top (y = y + h), at `alpha`
//   groupBegin x y w h    draw into an offscreen group covering these device pixels
//   groupEnd alpha        composite the group at `alpha`
//   maskBegin             the group so far is the content; now draw the mask (same pixels)
//   maskEnd alpha         keep the content where the mask has alpha, composite at `alpha`
//   end                   the list is over
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "compositor/frame_plan.h"
#include "compositor/pixel_rect.h"
#include "foundation/image.h"
#include "foundation/layer.h"

namespace orvane::web {

enum class Op : std::uint8_t {
    end = 0,
    rect = 1,
    transform = 2,
    fillRoundedRect = 3,
    clipRoundedRect = 4,
    restore = 5,
    fillPath = 6,
    image = 7,
    groupBegin = 8,
    groupEnd = 9,
    maskBegin = 10,
    maskEnd = 11,
};

// Images the lists refer to by id, in the order first met; the page fetches each once.
class ImageTable {
  public:
    int idOf(const std::shared_ptr<const GreyImage>& image);
    const GreyImage* at(int id) const;

  private:
    std::vector<std::shared_ptr<const GreyImage>> images_;
};

// Appends to `out` the records for every rectangle of `damaged`, drawing the planned tree,
// then `end`.
void writeDisplayList(const FramePlan& plan, const std::vector<PixelRect>& damaged,
                      ImageTable& images, std::vector<float>& out);

}  // namespace orvane::web
