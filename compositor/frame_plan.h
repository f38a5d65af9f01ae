// A layer tree at a media time, walked once into a flat list in drawing order: every layer
// that can show, with where it lands in device pixels and the facts the passes over a frame
// ask of it. Occlusion, the grain's fold, the cover test, the backing stores and the drawing
// of each damaged region read this list; none of them walks the tree again.
//
// Order: a layer, then its sublayers' items (bottom to top), then its mask's. Every layer of
// the tree has an item, so that the damage tracker sees what went out of sight; one that
// cannot show (opacity 0 or NaN, a matrix not finite or not invertible, or under such a
// layer) says so (`shows`), and the drawing passes pass over it and its subtree. A mask has
// items only under a layer that shows, and only when it shows itself. Items refer to the
// tree, which must outlive the plan and stay as it was while the plan is read.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "compositor/pixel_rect.h"
#include "foundation/affine.h"
#include "foundation/coordinates.h"
#include "foundation/layer.h"

namespace orvane {

class FramePlan {
  public:
    struct Item {
        const Layer* layer = nullptr;
        Affine matrix;                // the layer's coordinates to device pixels (y down)
        Layer::ShownTransform shown;  // the animated values that matrix was made of
        bool shows = true;  // drawn at all: shown, with a matrix that can show, under such
        // The boxes of whole pixels its ancestors drawn straight onto the frame clip it to;
        // meaningful where clipIsRectangular.
        PixelRect clip;
        double opacity = 1;
        int parent = -1;
        int end = 0;    // one past its subtree: its sublayers', then its mask's items
        int mask = -1;  // its mask's item; -1 without one, or when the mask cannot show
        // What it draws itself.
        bool drawsBackground = false;  // a colour with alpha over bounds with area
        bool drawsImage = false;       // contents
        bool drawsPath = false;        // a shape layer's filled, non-empty path
        bool isGroup = false;          // drawn through a group of its own (faded or masked)
        bool isMask = false;           // a mask's own item (its subtree has inMask too)
        // Where it is drawn: under a group or a mask, not straight onto the frame.
        bool inGroup = false;
        bool inMask = false;  // only its alpha counts
        // Every ancestor's clip so far is a box of whole pixels (or none).
        bool clipIsRectangular = true;
        // Facts.
        bool upright = false;        // no turn: the matrix maps x to x and y to y
        bool onWholePixels = false;  // upright, and its bounds land exactly on whole pixels
        bool opaque = false;  // paints an opaque, unrounded, upright background over its bounds
    };

    FramePlan() = default;
    // Points with y up to device pixels with y down, origin at the lower left of a frame
    // `heightPixels` high: the device matrix of every target.
    static constexpr Affine deviceFor(int heightPixels, double scale) {
        return {scale, 0, 0, -scale, 0, double(heightPixels)};
    }

    // Walks `root` at `time` under `device` (the root's parent space to device pixels).
    FramePlan(const Layer& root, const Affine& device, double time) { build(root, device, time); }
    // The same, reusing this plan's memory.
    void build(const Layer& root, const Affine& device, double time);

    double time() const { return time_; }
    const Affine& device() const { return device_; }
    const Layer* root() const { return root_; }
    bool empty() const { return items_.empty(); }
    int size() const { return int(items_.size()); }
    std::span<const Item> items() const { return items_; }
    const Item& operator[](int index) const { return items_[std::size_t(index)]; }

    // The items of `index`'s sublayers run from index + 1 to sublayersEnd, each child at the
    // end of the one before.
    int sublayersEnd(int index) const {
        const Item& item = (*this)[index];
        return item.mask >= 0 ? item.mask : item.end;
    }
    // The item of `child` if it is the next sublayer item at `cursor` (which then moves past
    // its subtree) and shows; null when it cannot show. Visiting a layer's sublayers in order
    // with one cursor pairs each with its item.
    const Item* sublayerAt(int& cursor, int end, const Layer& child) const {
        if (cursor >= end || items_[std::size_t(cursor)].layer != &child) return nullptr;
        const Item* item = &items_[std::size_t(cursor)];
        cursor = item->end;
        return item->shows ? item : nullptr;
    }
    int indexOf(const Item& item) const { return int(&item - items_.data()); }

    // Everything the item's layer and its subtree can touch, in device pixels, before its
    // ancestors' clips; empty when nothing shows (a mask that cannot show hides it all).
    // Worked out when first asked and kept: a layer has one extent in a frame.
    Extent extentOf(int index) const;

    // The device box of the item's bounds; empty when they have no area.
    Extent boundsOf(int index) const;

    // Plans built in this process so far (all threads): a test counts the walks of a frame.
    static std::uint64_t walks();

  private:
    std::vector<Item> items_;
    mutable std::vector<Extent> extents_;
    mutable std::vector<bool> extentKnown_;
    const Layer* root_ = nullptr;
    Affine device_;
    double time_ = 0;

    void add(const Layer& layer, const Affine& parent, int parentIndex, PixelRect clip,
             bool clipIsRectangular, bool parentShows, bool inGroup, bool inMask, bool isMask);
    Extent walkedExtent(int index) const;
};

}  // namespace orvane
