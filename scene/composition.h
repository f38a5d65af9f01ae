// A composition: a new style, palette, vocabulary and grid of blocks, brought on screen as a
// wave of reveals spreading from a point or an edge. The old blocks stay beneath until the
// wave has ended, then a timer takes them away. Each step below is a function of its own;
// recompose() runs them in order.
#pragma once

#include <vector>

#include "foundation/random.h"
#include "geometry/block_spec.h"
#include "scene/block_stage.h"
#include "scene/grid.h"
#include "scene/scene_reports.h"
#include "scene/style.h"
#include "scene/wave.h"

namespace orvane {

// Steps 1 and 2: the next style and palette, then a new vocabulary. The opening is a mosaic
// in the first palette and draws nothing for them. Draws, after the opening: one unit() for
// the style, one nextInt() for a pattern's motif, one nextInt() for the palette; then, for
// every composition, one weighted() per vocabulary motif.
void chooseComposition(SplitMix64& rng, Composition& composition, bool opening);

// Step 3: where the reveal wave spreads from. The opening spreads from the grid centre and
// draws nothing; later ones draw one unit(), then what the chosen kind needs (a nextInt()
// for a corner, two for a cell, one for an edge).
Wave randomWave(SplitMix64& rng, const Grid& grid, bool opening);

// Step 4 for a pattern: every cell a tile of `motif` in one colour scheme from `palette`, a
// few cells varied, row-major from the lower left. Draws: the scheme (one weighted() and two
// figure choices), then per cell one unit(), perhaps a second, and nextInt() for turns.
std::vector<Spec> patternLayout(SplitMix64& rng, const Palette& palette, const Grid& grid,
                                Motif motif);

// Steps 5 and 6: a block per spec, put on screen over the old ones and revealed in a wave
// from `report.wave`, starting at `report.at`, each block the later the farther it lies.
// Draws one unit() per block, in list order, for its jitter. Appends each block's reveal to
// the report and returns the new blocks; the stage's list is not touched.
std::vector<BlockRef> revealWave(SplitMix64& rng, const BlockStage& stage,
                                 const std::vector<Spec>& specs, CompositionReport& report);

// Step 7: the new blocks replace the stage's list at once; the old ones leave the screen,
// and the new ones lose their masks, by one timer at `report.handoverAt`. Draws nothing.
void handOver(const BlockStage& stage, std::vector<BlockRef> fresh,
              const CompositionReport& report);

// The whole composition at `at`: the steps above, the layout of the new style (mosaic or
// pattern), then one unit() for the next composition's time. The report carries the next
// beat's and the next composition's times. The opening is the call that finds no blocks.
CompositionReport recompose(SplitMix64& rng, Composition& composition, const BlockStage& stage,
                            double at);

}  // namespace orvane
