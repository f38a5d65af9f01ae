#include "scene/block_stage.h"

#include <algorithm>
#include <limits>

#include "scene/animations.h"
#include "scene/tempo.h"

namespace orvane {

BlockRef BlockStage::make(const Spec& spec) const {
    return std::make_shared<Block>(spec, grid.frameFor(spec), scale);
}

void BlockStage::turn(Block& block, std::int64_t by, double at) const {
    orvane::turn(block, by, at);
    if (log) {
        BlockAction action;
        action.kind = BlockAction::Kind::turn;
        action.col = block.spec.col;
        action.row = block.spec.row;
        action.by = by;
        action.at = at;
        log->push_back(action);
    }
}

bool BlockStage::replace(const BlockRef& old, const Spec& spec, Reveal kind, double at) const {
    // `old` may be an element of `blocks` itself; keep our own reference before swapping.
    const BlockRef previous = old;
    // 1. Identity search; a block that has already left does nothing.
    auto place = std::find(blocks.begin(), blocks.end(), previous);
    if (!previous || place == blocks.end()) return false;

    // 2.-5. The new block goes on top of the old one and opens over it.
    auto fresh = make(spec);
    content.addSublayer(fresh->layer);
    reveal(*fresh, kind, at);

    // 6.-7. The list never holds both; the old one is never picked again.
    *place = fresh;
    previous->busyUntil = std::numeric_limits<double>::infinity();

    // 8. Once the new block covers it whole, the old layer goes and the mask with it.
    timers.add(fresh->busyUntil + Tempo::cleanUpAfterReveal, [previous, fresh] {
        previous->layer->removeFromSuperlayer();
        fresh->layer->mask = nullptr;
    });

    if (log) {
        BlockAction action;
        action.kind = BlockAction::Kind::replace;
        action.col = previous->spec.col;
        action.row = previous->spec.row;
        action.spec = spec;
        action.reveal = kind;
        action.at = at;
        log->push_back(action);
    }
    return true;
}

std::vector<Ink> BlockStage::avoidList(const Block& block) const {
    std::vector<Ink> avoid{block.spec.colors.ground};
    for (const BlockRef& other : blocks)
        if (other.get() != &block && areNeighbours(block.spec, other->spec))
            avoid.push_back(other->spec.colors.ground);
    return avoid;
}

}  // namespace orvane
