#include "scene/line_events.h"

#include <algorithm>

#include "scene/symmetry.h"
#include "scene/tuning.h"

namespace orvane {

using namespace tuning::event_odds;

Line randomLine(SplitMix64& rng, const Grid& grid, std::span<const BlockRef> blocks) {
    Line line;
    // 1.-2. A whole row (rows half off screen would show a broken line) or any column.
    line.horizontal = rng.unit() < rowNotColumn;
    const std::int64_t index = line.horizontal
                                   ? grid.wholeRows.lower + rng.nextInt(grid.wholeRows.count())
                                   : rng.nextInt(grid.cols);

    // 3. Every block crossing the line, busy or symmetric ones too; callers filter.
    for (const BlockRef& block : blocks) {
        const Spec& s = block->spec;
        const std::int64_t first = line.horizontal ? s.row : s.col;
        if (first <= index && index < first + s.span) line.members.push_back(block);
    }
    // 4. Along the line. Blocks never overlap, so the keys are distinct.
    std::sort(line.members.begin(), line.members.end(),
              [horizontal = line.horizontal](const BlockRef& l, const BlockRef& r) {
                  return horizontal ? l->spec.col < r->spec.col : l->spec.row < r->spec.row;
              });
    // 5. Direction, drawn even for an empty line.
    line.forward = rng.unit() < forward;
    if (!line.forward) std::reverse(line.members.begin(), line.members.end());
    return line;
}

bool turnScatter(SplitMix64& rng, const BlockStage& stage, double now) {
    // 1. One direction for the whole scatter, drawn even with no blocks.
    const std::int64_t d = rng.unit() < counterClockwise ? 1 : -1;
    if (stage.blocks.empty()) return false;

    // 2. Each idle, asymmetric block turns by chance, its start spread over a moment.
    bool turned = false;
    for (const BlockRef& block : stage.blocks) {
        if (block->busyUntil > now) continue;
        if (quarterSymmetric.contains(block->spec.motif)) continue;
        if (rng.unit() >= scatterTurn) continue;
        stage.turn(*block, d, now + rng.unit() * tuning::event_tempo::scatterSpread);
        turned = true;
    }
    return turned;
}

}  // namespace orvane
