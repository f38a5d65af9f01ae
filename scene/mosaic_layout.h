// The mosaic: a few large heroes inside the whole cells, never touching one another, and a
// tile in every other cell. Specs come heroes first, then tiles in row-major order from the
// lower left; colours are drawn last, each ground steered away from the grounds of the
// neighbours coloured before it.
#pragma once

#include <vector>

#include "foundation/random.h"
#include "geometry/block_spec.h"
#include "scene/choosers.h"
#include "scene/grid.h"

namespace orvane {

// Takes the grid and the composition's choosers. Draws, in three phases: for heroes one
// nextInt() for how many to try, then per attempt a unit() for the span (only where a 3 x 3
// fits), nextInt() for the column and for the row, and for a placed hero heroMotif() and
// nextInt() for turns; for tiles tileMotif() and nextInt() per free cell; last colors() per
// spec in list order.
std::vector<Spec> mosaicLayout(SplitMix64& rng, Choosers& choose, const Grid& grid);

}  // namespace orvane
