#include "host/damage_tracker.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "foundation/layer_digest.h"

namespace orvane {

namespace {

// Past this many rectangles one bounding box redraws faster than many small passes.
constexpr std::size_t mostRectangles = 16;
// Merging is quadratic or worse; a wave that touches this many layers covers most of the
// frame anyway.
constexpr std::size_t mostToMerge = 64;

bool overlapsOrTouches(const PixelRect& a, const PixelRect& b) {
    return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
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

}  // namespace

void DamageTracker::reset() {
    records_.clear();
    everything_ = true;
}

void DamageTracker::damage(const PixelRect& box) {
    if (!box.empty()) damaged_.push_back(box);
}

PixelRect DamageTracker::visit(const Layer& layer, const Affine& parent, const PixelRect& clip) {
    // 1. Where the layer's own coordinates land, as the compositor places them.
    const Layer::ShownTransform shown = layer.presentationTransform(time_);
    const Affine m = layer.transformAt(shown, parent);
    const Rect& b = layer.bounds;
    const bool hasArea = b.size.width > 0 && b.size.height > 0;
    const PixelRect boundsBox =
        hasArea ? PixelRect::covering(m.applyToBox(Extent::of(b)), rasterSpillPixels) : PixelRect{};

    // 2. Its own drawing: background and contents fill the bounds, a shape fills its path.
    PixelRect own;
    if (layer.backgroundColor || layer.contents) own = boundsBox;
    if (const ShapeLayer* shape = layer.asShapeLayer(); shape && shape->fillColor)
        own = own.united(PixelRect::covering(shape->path.bounds(m), rasterSpillPixels));
    own = own.intersected(clip);

    // 3. The subtree, clipped by this layer when it masks to its bounds.
    const PixelRect childClip = layer.masksToBounds ? clip.intersected(boundsBox) : clip;
    PixelRect subtree = own;
    const std::vector<LayerRef>& sublayers = layer.sublayers();
    for (const LayerRef& child : sublayers) subtree = subtree.united(visit(*child, m, childClip));

    // 4. Compare with what this layer was last time.
    LayerDigest digest;
    digestLayer(layer, shown, time_, digest, false);
    auto [it, isNew] = records_.try_emplace(&layer);
    Record& record = it->second;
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
    } else if (record.own != own) {
        damage(record.own);
        damage(own);
    }
    record.digest = digest.value;
    record.own = own;
    record.subtree = subtree;
    if (!sameChildren) record.children = std::move(children);
    record.seen = pass_;
    return subtree;
}

std::vector<PixelRect> DamageTracker::update(const Layer& root, int widthPixels, int heightPixels,
                                             double scale, double time) {
    if (widthPixels != width_ || heightPixels != height_ || scale != scale_) {
        records_.clear();
        everything_ = true;
    }
    width_ = widthPixels, height_ = heightPixels, scale_ = scale, time_ = time;
    ++pass_;
    damaged_.clear();

    // Points with y up to pixels with y down, origin at the frame's lower left.
    const Affine device{scale, 0, 0, -scale, 0, double(heightPixels)};
    const PixelRect frame{0, 0, widthPixels, heightPixels};
    visit(root, device, frame);

    // Layers not met this time are gone: their pixels show what was under them now.
    for (auto it = records_.begin(); it != records_.end();) {
        if (it->second.seen != pass_) {
            damage(it->second.own);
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
        if (boxes.size() > mostToMerge) {
            PixelRect all;
            for (const PixelRect& box : boxes) all = all.united(box);
            boxes = {all};
        }
        // Merge boxes that overlap or touch until none do, so no pixel is drawn twice.
        for (bool merged = true; merged && boxes.size() > 1;) {
            merged = false;
            for (std::size_t i = 0; i < boxes.size() && !merged; ++i) {
                for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                    if (!overlapsOrTouches(boxes[i], boxes[j])) continue;
                    boxes[i] = boxes[i].united(boxes[j]);
                    boxes.erase(boxes.begin() + std::ptrdiff_t(j));
                    merged = true;
                    break;
                }
            }
        }
        if (boxes.size() > mostRectangles) {
            PixelRect all;
            for (const PixelRect& box : boxes) all = all.united(box);
            boxes = {all};
        }
    }
    std::erase_if(boxes, [](const PixelRect& box) { return box.empty(); });
    return boxes;
}

}  // namespace orvane
