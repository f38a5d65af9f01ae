// One cell object of the picture. Its layer tree:
//   layer  - the block's frame; clips to bounds; ground ink background; carries reveal masks
//     art  - covers `layer`; centred anchor; carries the rotation (turns * pi/2)
//       one shape layer per motif part, first part at the bottom
// A block has identity (the scene finds it by address); it is never copied.
#pragma once

#include <memory>

#include "foundation/coordinates.h"
#include "foundation/layer.h"
#include "geometry/block_spec.h"

namespace orvane {

class Block {
  public:
    // Builds the tree for `spec` at `frame` (points, in the content layer's space). `scale` is
    // unused: paths are drawn at device resolution. Adds it to no parent, starts no animation.
    Block(const Spec& spec, Rect frame, double scale);
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    Spec spec;
    const LayerRef layer;
    const LayerRef art;
    // Seconds of the media clock until which the block is animating; +inf once replaced.
    double busyUntil = 0;
};

using BlockRef = std::shared_ptr<Block>;

// turns * pi * 0.5 in that order, the exact angle every turn uses.
double turnAngle(std::int64_t turns);

}  // namespace orvane
