// Lines and scatters: the two ways a beat picks blocks besides points and motifs.
#pragma once

#include <span>
#include <vector>

#include "foundation/random.h"
#include "geometry/block.h"
#include "scene/block_stage.h"
#include "scene/grid.h"

namespace orvane {

// A row or column of blocks in visiting order.
struct Line {
    std::vector<BlockRef> members;
    bool horizontal = false;  // a row
    bool forward = false;     // left to right, or bottom to top
};

// Picks a whole row or any column of the grid and returns the blocks crossing it, busy ones
// included. Takes the grid and the block list. Draws: one unit() for the axis, one nextInt()
// for the line (no step when there is one candidate), one unit() for the direction, even
// when the line is empty.
Line randomLine(SplitMix64& rng, const Grid& grid, std::span<const BlockRef> blocks);

// Turns a random scatter of idle, asymmetric blocks one quarter turn each, all the same way,
// starting over the next moment. Takes the stage's blocks and turns through it. Draws: one
// unit() for the direction first, even with no blocks; then for each idle asymmetric block
// one unit(), and one more for each block it turns. Reports whether it turned any.
bool turnScatter(SplitMix64& rng, const BlockStage& stage, double now);

}  // namespace orvane
