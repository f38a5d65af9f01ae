// Where a scene's blocks live and what changing one touches: the list in which events find
// them, the layer that shows them, the grid and scale that place new ones, and the timer
// queue that later clears what a replacement leaves behind. A stage only refers; the scene
// owns all of it. Draws nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/layer.h"
#include "geometry/block.h"
#include "scene/grid.h"
#include "scene/reveal.h"
#include "scene/scene_reports.h"
#include "scene/timer_queue.h"

namespace orvane {

struct BlockStage {
    std::vector<BlockRef>& blocks;
    Layer& content;
    const Grid& grid;
    double scale;
    TimerQueue& timers;
    // When set, every turn and replacement made through the stage is recorded here, in order.
    std::vector<BlockAction>* log = nullptr;

    // A block for `spec` at its grid frame, not yet on screen.
    BlockRef make(const Spec& spec) const;

    // turn() of animations.h, recorded.
    void turn(Block& block, std::int64_t by, double at) const;

    // Builds a block for `spec` over `old`, reveals it from `at`, puts it in old's place in
    // the list, marks `old` never free again and queues the clean-up of old's layer and the
    // new mask. Does nothing, and returns false, when `old` is no longer in the list.
    bool replace(const BlockRef& old, const Spec& spec, Reveal kind, double at) const;

    // The block's own ground, then each edge neighbour's ground in list order: the inks a
    // new ground of this block should shun.
    std::vector<Ink> avoidList(const Block& block) const;
};

}  // namespace orvane
