#include "host/damage_tracker.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "compositor/frame_plan.h"
#include "foundation/layer_digest.h"

namespace orvane {

namespace {

// Each rectangle is a redraw pass and an upload of its own: past this many, they are
// gathered on a coarse grid.
constexpr std::size_t mostRectangles = 48;
// The grid's first cell side, in pixels; doubled until few enough rectangles remain.
constexpr int firstCellSide = 16;

// Merges rectangles that overlap, so that no pixel is drawn twice, and those side by side
// whose union is exactly the two (no pixel drawn that was not damaged), until none remain.
void mergeOverlapping(std::vector<PixelRect>& boxes) {
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size();) {
                const PixelRect both = boxes[i].united(boxes[j]);
                if (boxes[i].overlaps(boxes[j]) ||
                    both.area() == boxes[i].area() + boxes[j].area()) {
                    boxes[i] = both;
                    boxes[j] = boxes.back();
                    boxes.pop_back();
                    merged = true;
                    j = i + 1;  // boxes[i] grew: look at the others again
                } else {
                    ++j;
                }
            }
        }
    }
}

// The cells of a grid that the boxes touch, as disjoint rectangles: runs of cells along each
// row of the grid, a run stacked on an equal one above it joined with it. The cell side
// doubles until at most mostRectangles remain.
std::vector<PixelRect> onGrid(const std::vector<PixelRect>& boxes, const PixelRect& frame) {
    for (int side = firstCellSide;; side *= 2) {
        const int cols = (frame.width + side - 1) / side, rows = (frame.height + side - 1) / side;
        std::vector<bool> cells(std::size_t(cols) * std::size_t(rows));
        for (const PixelRect& b : boxes)
            for (int r = b.y / side; r <= (b.bottom() - 1) / side; ++r)
                for (int c = b.x / side; c <= (b.right() - 1) / side; ++c)
                    cells[std::size_t(r) * std::size_t(cols) + std::size_t(c)] = true;
        std::vector<PixelRect> out;
        std::vector<std::size_t> openAbove;  // indices in `out` of the previous row's runs
        for (int r = 0; r < rows; ++r) {
            std::vector<std::size_t> openHere;
            for (int c = 0; c < cols;) {
                if (!cells[std::size_t(r) * std::size_t(cols) + std::size_t(c)]) {
                    ++c;
                    continue;
                }
                const int start = c;
                while (c < cols && cells[std::size_t(r) * std::size_t(cols) + std::size_t(c)]) ++c;
                const PixelRect run =
                    PixelRect::fromEdges(start * side, r * side, c * side, (r + 1) * side)
                        .intersected(frame);
                auto above = std::find_if(openAbove.begin(), openAbove.end(), [&](std::size_t k) {
                    return out[k].x == run.x && out[k].right() == run.right();
                });
                if (above != openAbove.end()) {
                    out[*above] = out[*above].united(run);
                    openHere.push_back(*above);
                } else {
                    openHere.push_back(out.size());
                    out.push_back(run);
                }
            }
            openAbove = std::move(openHere);
        }
        if (out.size() <= mostRectangles || (cols <= 1 && rows <= 1)) return out;
    }
}

// Until when the layer's own animations leave it as it shows at `time`: an animation shows a
// constant before it begins, so the earliest begin still to come; minus infinity when one
// runs or has ended, infinity when none.
double stillUntilOf(const Layer& layer, double time) {
    double until = std::numeric_limits<double>::infinity();
    for (const auto& entry : layer.animations()) {
        if (!(entry.second.beginTime > time)) return -std::numeric_limits<double>::infinity();
        until = std::min(until, entry.second.beginTime);
    }
    return until;
}

// The same for the layer with its mask and sublayers (a mask's subtree is never walked).
double stillUntilOfSubtree(const Layer& layer, double time) {
    double until = stillUntilOf(layer, time);
    if (layer.mask) until = std::min(until, stillUntilOfSubtree(*layer.mask, time));
    for (const LayerRef& child : layer.sublayers())
        until = std::min(until, stillUntilOfSubtree(*child, time));
    return until;
}

// The children both lists share, in each list's order, are in the same order.
bool sameOrderOfSurvivors(const std::vector<const Layer*>& before,
                          const std::vector<const Layer*>& after) {
    std::unordered_set<const Layer*> inBefore(before.begin(), before.end());
    std::unordered_set<const Layer*> inAfter(after.begin(), after.end());
    auto a = before.begin(), b = after.begin();
    while (true) {
        while (a != before.end() && !inAfter.count(*a)) ++a;
        while (b != after.end() && !inBefore.count(*b)) ++b;
        if (a == before.end() || b == after.end()) return a == before.end() && b == after.end();
        if (*a++ != *b++) return false;
    }
}

// What a layer's background hides of its earlier siblings: the pixels it paints opaquely,
// whatever lies beneath (an opaque, square-cornered background on an upright map, whose
// pixels wholly inside its bounds are `inside`; through a mask only where the mask covers
// whole). Their group, if any, takes both alike.
PixelRect opaqueCover(const Layer& layer, const PixelRect& inside,
                      const std::optional<MaskShape>& mask, const PixelRect& clip) {
    if (!(layer.opacity >= 1) || !layer.backgroundColor || !(layer.backgroundColor->alpha >= 1) ||
        layer.cornerRadius > 0)
        return {};
    const PixelRect cover = inside.intersected(clip);
    if (!layer.mask) return cover;
    if (!mask) return {};
    if (mask->disc) return coversWhole(*mask, cover) ? cover : PixelRect{};
    return cover.intersected(PixelRect::inside(mask->surelyInside, 0));
}

// Whether `covers` hide all of `box`.
bool coveredBy(const PixelRect& box, const std::vector<PixelRect>& covers) {
    std::vector<PixelRect> left{box}, next;
    for (const PixelRect& c : covers) {
        next.clear();
        for (const PixelRect& r : left)
            r.forEachPartOutside(c, [&](const PixelRect& part) { next.push_back(part); });
        left.swap(next);
        if (left.empty()) return true;
    }
    return left.empty();
}

}  // namespace

void DamageTracker::reset() {
    records_.clear();
    everything_ = true;
}

void DamageTracker::damage(const PixelRect& box) {
    if (!box.empty()) damaged_.push_back(box);
}

DamageTracker::Place DamageTracker::placeOf(const Layer& layer, const Affine& m) {
    Place place;
    const Rect& b = layer.bounds;
    if (b.size.width > 0 && b.size.height > 0) {
        const Extent box = m.applyToBox(Extent::of(b));
        place.bounds = PixelRect::covering(box, rasterSpillPixels);
        if (m.xy == 0 && m.yx == 0) {
            place.inside = PixelRect::inside(box, 0);
            place.onWholePixels =
                !place.inside.empty() && place.inside == PixelRect::covering(box, 0);
        }
    }
    // Background and contents fill the bounds, a shape fills its path.
    if (layer.backgroundColor || layer.contents) place.own = place.bounds;
    if (const ShapeLayer* shape = layer.asShapeLayer(); shape && shape->fillColor)
        place.own = place.own.united(PixelRect::covering(shape->path.bounds(m), rasterSpillPixels));
    return place;
}

DamageTracker::Visited DamageTracker::visit(const FramePlan& plan, int index, const Affine& parent,
                                            const PixelRect& clip) {
    const Layer& layer = *plan[index].layer;
    auto [it, isNew] = records_.try_emplace(&layer);
    Record& record = it->second;
    // 0. When only time moved, a subtree none of whose animations has begun since it was last
    // walked, met where it was, is as it was.
    if (onlyTimeMoved_ && !isNew && time_ < record.stillUntil && record.parent == parent &&
        record.clip == clip)
        return {record.subtree, record.stillUntil};

    // 1. Where the layer's own coordinates land, as the plan placed them, and what decides
    // its drawing. The same layer under the same matrix lands where it did.
    const Layer::ShownTransform& shown = plan[index].shown;
    const Affine& m = plan[index].matrix;
    LayerDigest digest;
    digestLayer(layer, shown, time_, digest, false, false);
    const Place place = !isNew && record.digest == digest.value && record.matrix == m
                            ? record.place
                            : placeOf(layer, m);

    // 2. Its own drawing.
    const PixelRect own = place.own.intersected(clip);

    // 3. The subtree, clipped by this layer when it masks to its bounds.
    const PixelRect childClip = layer.masksToBounds ? clip.intersected(place.bounds) : clip;
    PixelRect subtree = own;
    double stillUntil = stillUntilOf(layer, time_);
    if (layer.mask) stillUntil = std::min(stillUntil, stillUntilOfSubtree(*layer.mask, time_));
    const std::vector<LayerRef>& sublayers = layer.sublayers();
    for (int child = index + 1; child < plan.sublayersEnd(index); child = plan[child].end) {
        const Visited visited = visit(plan, child, m, childClip);
        subtree = subtree.united(visited.subtree);
        stillUntil = std::min(stillUntil, visited.stillUntil);
    }
    // A box of whole pixels clips exactly: nothing of the subtree reaches past it.
    const PixelRect drawnWithin =
        layer.masksToBounds && place.onWholePixels ? subtree.intersected(place.inside) : subtree;

    // 4. Compare with what this layer was last time.
    LayerDigest maskDigest;
    maskDigest.add(layer.mask.get());
    std::optional<MaskShape> maskShape;
    if (layer.mask) {
        digestLayer(*layer.mask, time_, maskDigest, true);
        maskShape = maskShapeOf(*layer.mask, m, time_);
    }
    // Most frames keep every child list as it was: compare in place, build a list only when
    // it differs.
    const bool sameChildren =
        std::equal(record.children.begin(), record.children.end(), sublayers.begin(),
                   sublayers.end(), [](const Layer* a, const LayerRef& b) { return a == b.get(); });
    std::vector<const Layer*> children;
    if (!sameChildren) {
        children.reserve(sublayers.size());
        for (const LayerRef& child : sublayers) children.push_back(child.get());
    }
    if (isNew) {
        damage(own);
    } else if (record.digest != digest.value ||
               (!sameChildren && !sameOrderOfSurvivors(record.children, children))) {
        damage(record.subtree);
        damage(subtree);
    } else if (record.maskDigest != maskDigest.value) {
        // Only the mask changed. Where the layer itself stayed put and both masks are plain
        // shapes, only pixels along their edges can change; where a plain shape was put on or
        // taken off, only those it does not cover whole.
        const bool stayed = record.matrix == m && record.own == own && record.subtree == subtree;
        if (stayed && record.maskShape && maskShape) {
            for (const PixelRect& r : coverageChange(*record.maskShape, *maskShape, subtree))
                damage(r);
        } else if (stayed && record.maskShape && !layer.mask) {
            for (const PixelRect& r : uncoveredBy(*record.maskShape, drawnWithin)) damage(r);
        } else if (stayed && !record.masked && maskShape) {
            for (const PixelRect& r : uncoveredBy(*maskShape, drawnWithin)) damage(r);
        } else {
            damage(record.subtree);
            damage(subtree);
        }
    } else if (record.own != own) {
        damage(record.own);
        damage(own);
    }
    // Children gone under later ones that hid them in both pictures need no redraw.
    if (!sameChildren && !isNew) hideGoneUnderLaterSiblings(record.children, children);
    record.maskDigest = maskDigest.value;
    record.maskShape = maskShape;
    record.masked = bool(layer.mask);
    record.drawnWithin = drawnWithin;
    record.coverBefore = isNew ? PixelRect{} : record.cover;
    record.cover = opaqueCover(layer, place.inside, maskShape, clip);
    record.place = place;
    record.matrix = m;
    record.digest = digest.value;
    record.own = own;
    record.subtree = subtree;
    if (!sameChildren) record.children = std::move(children);
    record.parent = parent;
    record.clip = clip;
    record.stillUntil = stillUntil;
    record.seen = pass_;
    return {subtree, stillUntil};
}

void DamageTracker::hideGoneUnderLaterSiblings(const std::vector<const Layer*>& before,
                                               const std::vector<const Layer*>& after) {
    const std::unordered_set<const Layer*> staying(after.begin(), after.end());
    // From the top down: the covers of the staying siblings above each gone one.
    std::vector<PixelRect> covers;
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
        auto found = records_.find(*it);
        if (found == records_.end()) continue;
        const Record& sibling = found->second;
        if (staying.count(*it)) {
            const PixelRect both = sibling.cover.intersected(sibling.coverBefore);
            if (!both.empty()) covers.push_back(both);
        } else if (sibling.seen != pass_ && !covers.empty() &&
                   coveredBy(sibling.drawnWithin, covers)) {
            markHidden(*it);
        }
    }
}

void DamageTracker::markHidden(const Layer* layer) {
    auto found = records_.find(layer);
    if (found == records_.end() || found->second.seen == pass_) return;
    found->second.hiddenAt = pass_;
    for (const Layer* child : found->second.children) markHidden(child);
}

std::vector<PixelRect> DamageTracker::update(const Layer& root, int widthPixels, int heightPixels,
                                             double scale, double time, Change change) {
    plan_.build(root, FramePlan::deviceFor(heightPixels, scale), time);
    return update(plan_, widthPixels, heightPixels, scale, change);
}

std::vector<PixelRect> DamageTracker::update(const FramePlan& plan, int widthPixels,
                                             int heightPixels, double scale, Change change) {
    const double time = plan.time();
    if (widthPixels != width_ || heightPixels != height_ || scale != scale_) {
        records_.clear();
        everything_ = true;
    }
    width_ = widthPixels, height_ = heightPixels, scale_ = scale, time_ = time;
    ++pass_;
    damaged_.clear();

    const PixelRect frame{0, 0, widthPixels, heightPixels};
    onlyTimeMoved_ = change == Change::animationsOnly;
    if (!plan.empty()) visit(plan, 0, plan.device(), frame);

    // Layers not met this time are gone: their pixels show what was under them now. (When
    // only time moved, none went, and the subtrees left unwalked were not met.)
    for (auto it = records_.begin(); !onlyTimeMoved_ && it != records_.end();) {
        if (it->second.seen != pass_) {
            if (it->second.hiddenAt != pass_) damage(it->second.own);
            it = records_.erase(it);
        } else {
            ++it;
        }
    }

    std::vector<PixelRect> boxes;
    if (everything_) {
        boxes.push_back(frame);
        everything_ = false;
    } else {
        for (const PixelRect& box : damaged_)
            if (PixelRect inside = box.intersected(frame); !inside.empty()) boxes.push_back(inside);
        mergeOverlapping(boxes);
        if (boxes.size() > mostRectangles) boxes = onGrid(boxes, frame);
    }
    std::erase_if(boxes, [](const PixelRect& box) { return box.empty(); });
    return boxes;
}

}  // namespace orvane
