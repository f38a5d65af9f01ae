/*
 * Flattens a layer tree into one array, parents before their sublayers and a mask after them, so
 * that later passes read the tree without walking it. build() empties the array and add() fills it
 * recursively, passing matrix, clip and group state down by value. Each item's end is the index
 * just past its whole subtree, which lets a reader hop from sibling to sibling. Extents are worked
 * out on first request and kept until the next build().
 */
#include "compositor/frame_plan.h"

#include <algorithm>
#include <atomic>

#include "compositor/internal/layer_facts.h"

namespace orvane {

namespace {

using compositing::boundsBox;
using compositing::interiorPixels;

// Shared by all plans and threads. Relaxed order is enough because the count guards no other data.
std::atomic<std::uint64_t> walksSoFar{0};

// Twice this is 2^30, so the rectangle's width and its right edge (2^29) both fit in an int.
constexpr int far = 1 << 29;
constexpr PixelRect everywhere{-far, -far, 2 * far, 2 * far};

}  // namespace

std::uint64_t FramePlan::walks() { return walksSoFar.load(std::memory_order_relaxed); }

void FramePlan::build(const Layer& root, const Affine& device, double time) {
    walksSoFar.fetch_add(1, std::memory_order_relaxed);
    // Keeps the vector's capacity, so rebuilding a tree of similar size need not allocate.
    items_.clear();
    // The plan holds plain pointers to the root and its layers, so the tree must outlive its use.
    root_ = &root;
    device_ = device;
    time_ = time;
    add(root, device, -1, everywhere, true, true, false, false, false);
    extents_.assign(items_.size(), Extent{});
    extentKnown_.assign(items_.size(), false);
}

void FramePlan::add(const Layer& layer, const Affine& parent, int parentIndex, PixelRect clip,
                    bool clipIsRectangular, bool parentShows, bool inGroup, bool inMask,
                    bool isMask) {
    // As compositing::layerMatrix decides, keeping the matrix of a layer that cannot show.
    const Layer::ShownTransform shown = layer.presentationTransform(time_);
    const Affine m = layer.transformAt(shown, parent);
    // A layer that cannot show still gets an item, and its whole subtree inherits the false.
    const bool shows = parentShows && compositing::isShown(layer) && m.isFinite() &&
                       compositing::invertsFinitely(m);
    const int index = int(items_.size());
    {
        // This reference must not outlive the block: the recursion below grows items_ and may move
        // it, hence the indexing afterwards.
        Item& item = items_.emplace_back();
        item.layer = &layer;
        item.matrix = m;
        item.shown = shown;
        item.shows = shows;
        // Stored before masksToBounds narrows clip below, so a layer's own item keeps the clip it
        // inherited.
        item.clip = clip;
        item.opacity = layer.opacity;
        item.parent = parentIndex;
        item.drawsBackground = compositing::paintsBackground(layer);
        item.drawsImage = bool(layer.contents);
        const ShapeLayer* shape = layer.asShapeLayer();
        item.drawsPath = shape && shape->fillColor && !shape->path.empty();
        item.isGroup = compositing::isGrouped(layer);
        item.isMask = isMask;
        item.inGroup = inGroup;
        item.inMask = inMask;
        item.clipIsRectangular = clipIsRectangular;
        // The facts, for a layer that shows (pixels of a matrix that cannot show mean nothing).
        if (shows) {
            item.upright = m.xy == 0 && m.yx == 0;
            const PixelRect inside = interiorPixels(m, layer.bounds);
            item.onWholePixels =
                !inside.empty() && inside == PixelRect::covering(boundsBox(m, layer.bounds), 0);
            item.opaque = item.drawsBackground && layer.backgroundColor->alpha >= 1 &&
                          layer.cornerRadius <= 0 && item.upright;
            // A layer clipping to an unrounded upright box keeps its sublayers' clip a box.
            if (layer.masksToBounds) {
                if (layer.cornerRadius <= 0 && item.upright)
                    clip = clip.intersected(inside);
                else
                    clipIsRectangular = false;
            }
        }
    }
    const bool grouped = items_[std::size_t(index)].isGroup;
    for (const LayerRef& child : layer.sublayers())
        add(*child, m, index, clip, clipIsRectangular, shows, inGroup || grouped, inMask, false);
    if (layer.mask && shows) {
        const int maskIndex = int(items_.size());
        add(*layer.mask, m, index, clip, clipIsRectangular, true, true, true, true);
        if (items_[std::size_t(maskIndex)].shows)
            items_[std::size_t(index)].mask = maskIndex;
        else
            items_.resize(std::size_t(maskIndex));  // a mask that cannot show hides it all
    }
    // Set last, once the subtree is in place. A root with sublayers A (holding one leaf) and B
    // gets indices 0, 1, 2, 3 and ends 4, 3, 3, 4; stepping by end visits 1, then 3.
    items_[std::size_t(index)].end = int(items_.size());
}

Extent FramePlan::boundsOf(int index) const {
    return boundsBox((*this)[index].matrix, (*this)[index].layer->bounds);
}

Extent FramePlan::extentOf(int index) const {
    const Item& item = (*this)[index];
    if (item.layer->masksToBounds && !item.layer->mask)
        return boundsBox(item.matrix, item.layer->bounds);
    if (extentKnown_[std::size_t(index)]) return extents_[std::size_t(index)];
    const Extent box = walkedExtent(index);
    extents_[std::size_t(index)] = box;
    extentKnown_[std::size_t(index)] = true;
    return box;
}

Extent FramePlan::walkedExtent(int index) const {
    const Item& item = (*this)[index];
    const Layer& layer = *item.layer;
    const Affine& m = item.matrix;
    Extent box;
    if (layer.masksToBounds) {
        box.add(boundsBox(m, layer.bounds));
    } else {
        if (item.drawsBackground || layer.contents) box.add(boundsBox(m, layer.bounds));
        if (item.drawsPath) box.add(layer.asShapeLayer()->path.bounds(m));
        for (int child = index + 1; child < sublayersEnd(index); child = (*this)[child].end)
            if ((*this)[child].shows) box.add(extentOf(child));
    }
    if (layer.mask) {
        // No mask item was kept, so nothing of this layer is drawn.
        if (item.mask < 0) return {};
        const Extent maskBox = extentOf(item.mask);
        if (maskBox.empty()) return {};
        // The overlap of the two: 0..10 under a mask at 4..20 leaves 4..10.
        box = {std::max(box.minX, maskBox.minX), std::max(box.minY, maskBox.minY),
               std::min(box.maxX, maskBox.maxX), std::min(box.maxY, maskBox.maxY)};
    }
    return box;
}

}  // namespace orvane
