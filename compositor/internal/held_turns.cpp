/*
 * Tracks which pixels of each turning block still match known outlines, so that markStale can
 * limit a new composition to what the turn changed. During a pass composed() logs parts by block
 * in composed_, while held_ stays as the last endPass left it and answers markStale. endPass then
 * merges the two: afterPass rebuilds a composed block from its new parts and the old pieces around
 * them, and blocks left alone carry over. drawnOver tells foreign drawing from a block's own by
 * the range of boxes each part added to the record.
 */
#include "compositor/internal/held_turns.h"

#include <algorithm>
#include <utility>

namespace orvane::compositing {

const HeldTurns::Held* HeldTurns::heldAt(PixelRect block) const {
    const auto held =
        std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.block == block; });
    return held == held_.end() ? nullptr : &*held;
}

bool HeldTurns::markStale(PixelRect block, PixelRect part, const TurnLook& look,
                          std::span<const TurnedShape> shapes, const ChangedArea& changes,
                          MarkedChunks& marks) const {
    const Held* held = heldAt(block);
    if (!held || !(held->look == look) || !block.contains(part)) return false;
    std::span<const Part> own;
    for (const Composed& c : composed_) {
        if (c.block != block) continue;
        // A part composed already this pass holds other outlines.
        for (const Part& p : c.parts)
            if (p.area.overlaps(part)) return false;
        // Boxes that the block's own parts added in this pass are not foreign drawing; drawnOver
        // skips them.
        own = c.parts;
    }
    if (drawnOver(part, own, 0, changes)) return false;
    for (const Piece& piece : held->pieces) {
        const PixelRect overlap = piece.area.intersected(part);
        if (overlap.empty()) continue;
        // The marked span runs from the first pixel's centre to the last one's: an overlap of
        // columns 10 to 13 gives 10.5 to 13.5.
        if (!piece.shapes) {
            // Not known: all of it.
            for (int y = overlap.y; y < overlap.bottom(); ++y)
                marks.mark(y, overlap.x + 0.5, overlap.right() - 0.5);
        } else if (!markSwept(*piece.shapes, shapes, overlap, marks)) {
            // Marks made for earlier pieces stay in `marks`, so after false they are no guide to
            // what is stale.
            return false;
        }
    }
    return true;
}

void HeldTurns::composed(PixelRect block, PixelRect part, const TurnLook& look,
                         std::vector<TurnedShape> shapes, std::size_t firstAdded,
                         const ChangedArea& changes) {
    // The part owns boxes firstAdded up to but not including endAdded, so this must run after its
    // drawing is recorded and before anything else is.
    const Part done{part, firstAdded, changes.added().size()};
    for (Composed& c : composed_) {
        if (c.block != block) continue;
        // Later parts of the block in the same pass have the same outlines.
        c.mixed = c.mixed || !(c.look == look) || c.shapes->size() != shapes.size();
        c.parts.push_back(done);
        return;
    }
    composed_.push_back(
        {block, look, std::make_shared<const std::vector<TurnedShape>>(std::move(shapes)), {done}});
}

std::optional<HeldTurns::Held> HeldTurns::afterPass(const Composed& c,
                                                    const ChangedArea& changes) const {
    // 1. Its parts apart, inside the block, and nothing drawn over one after it.
    if (c.mixed) return std::nullopt;
    std::int64_t composedPixels = 0;
    for (std::size_t i = 0; i < c.parts.size(); ++i) {
        // Only boxes after the part's own matter, as its composition replaced whatever was drawn
        // there before; those of the block's other parts are excused too.
        const PixelRect& area = c.parts[i].area;
        if (!c.block.contains(area) || drawnOver(area, c.parts, c.parts[i].endAdded, changes))
            return std::nullopt;
        for (std::size_t j = 0; j < i; ++j)
            if (area.overlaps(c.parts[j].area)) return std::nullopt;
        composedPixels += area.area();
    }
    Held after{c.block, c.look, {}};
    // The parts are disjoint and inside the block, so equal pixel counts mean that they tile it:
    // 100x20 and 100x40 fill a 100x60 block, 2000 + 4000 = 6000.
    if (composedPixels == c.block.area()) {
        after.pieces.push_back({c.block, c.shapes});
        return after;
    }
    // 2. Composed in part: the rest keeps the pieces held before where nothing drew over
    // them; what was not held, or was drawn over, is not known.
    const Held* before = heldAt(c.block);
    if (before && !(before->look == c.look)) before = nullptr;
    // Stands in for the old pieces when the block was not held or had another look: one piece, the
    // whole block, without outlines.
    const std::vector<Piece> unknown{{c.block, nullptr}};
    std::vector<Piece> rest;
    for (const Piece& piece : before ? before->pieces : unknown) {
        // Cut by each part in turn, so what is left lies outside all of them and the new pieces
        // never overlap the old.
        std::vector<PixelRect> outside{piece.area};
        for (const Part& part : c.parts) {
            std::vector<PixelRect> cut;
            for (const PixelRect& r : outside)
                r.forEachPartOutside(part.area, [&](const PixelRect& p) { cut.push_back(p); });
            outside = std::move(cut);
        }
        for (const PixelRect& r : outside)
            rest.push_back(
                {r, piece.shapes && !drawnOver(r, c.parts, 0, changes) ? piece.shapes : nullptr});
    }
    for (const Part& part : c.parts) after.pieces.push_back({part.area, c.shapes});
    after.pieces.insert(after.pieces.end(), rest.begin(), rest.end());
    if (after.pieces.size() > piecesPerBlock) return std::nullopt;
    return after;
}

void HeldTurns::endPass(const ChangedArea& changes) {
    std::vector<Held> kept;
    for (const Composed& c : composed_)
        if (std::optional<Held> after = afterPass(c, changes)) kept.push_back(std::move(*after));
    // Blocks left alone: kept while nothing drew over them.
    for (Held& h : held_) {
        // A block composed in this pass never falls back to its old entry, even when afterPass
        // gave none: its pixels have changed since. The old entries must last until here, as
        // afterPass reads them through heldAt.
        const bool composed = std::any_of(composed_.begin(), composed_.end(),
                                          [&](const Composed& c) { return c.block == h.block; });
        if (!composed && !drawnOver(h.block, {}, 0, changes) && kept.size() < capacity)
            kept.push_back(std::move(h));
    }
    held_ = std::move(kept);
    composed_.clear();
}

void HeldTurns::clear() {
    held_.clear();
    composed_.clear();
}

bool HeldTurns::drawnOver(PixelRect area, std::span<const Part> own, std::size_t from,
                          const ChangedArea& changes) {
    const std::vector<PixelRect>& added = changes.added();
    for (std::size_t i = from; i < added.size(); ++i) {
        const bool ours = std::any_of(own.begin(), own.end(), [&](const Part& p) {
            return p.firstAdded <= i && i < p.endAdded;
        });
        if (!ours && added[i].overlaps(area)) return true;
    }
    return false;
}

}  // namespace orvane::compositing
