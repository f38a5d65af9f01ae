// Lines and scatters: the two ways a beat picks blocks besides points and motifs.
#include <algorithm>

#include "scene/orvane_scene.h"

namespace orvane {

OrvaneScene::Line OrvaneScene::randomLine() {
    Line line;
    // 1.-2. A whole row (rows half off screen would show a broken line) or any column.
    line.horizontal = rng.unit() < 0.55;
    const std::int64_t index =
        line.horizontal ? wholeRows.lower + rng.nextInt(wholeRows.count()) : rng.nextInt(cols);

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
    line.forward = rng.unit() < 0.5;
    if (!line.forward) std::reverse(line.members.begin(), line.members.end());
    return line;
}

bool OrvaneScene::turnScatter(double now) {
    // 1. One direction for the whole scatter, drawn even with no blocks.
    const std::int64_t d = rng.unit() < 0.5 ? 1 : -1;
    if (blocks.empty()) return false;

    // 2. Each idle, asymmetric block turns with chance 0.18, at a start spread over 1.2 s.
    bool turned = false;
    for (const BlockRef& block : blocks) {
        if (block->busyUntil > now) continue;
        if (quarterSymmetric.contains(block->spec.motif)) continue;
        if (rng.unit() >= 0.18) continue;
        turn(*block, d, now + rng.unit() * 1.2);
        turned = true;
    }
    return turned;
}

}  // namespace orvane
