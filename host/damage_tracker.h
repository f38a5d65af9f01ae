// Finds the device pixels where a layer tree's picture can differ from the one last seen,
// so a host redraws and uploads only those.
//
// Each call reads the frame plan (compositor/frame_plan.h: every layer, with the matrix it
// shows at) and keeps, per layer, a digest of everything that decides its picture (model
// values, the transform it shows at that time, its mask, its path...) and the device boxes
// of its own drawing and of its whole subtree. A layer that is
// new, gone, changed or reordered among its siblings damages its old and new boxes; a layer
// that only moved because an ancestor did damages its own. The boxes follow the
// compositor's geometry (Layer::transformAt, Path::bounds; y up in points, y down in pixels)
// and are widened by rasterSpillPixels, so they are conservative: a pixel outside them is the
// same in both pictures. A layer whose mask alone changed, a plain box or disc growing or
// shrinking as a reveal does, damages only the band its edge swept (host/mask_change.h), and
// none when a mask that covered it whole is taken off. A layer that goes while later siblings
// hide all of it under opaque backgrounds, in both pictures, damages nothing: so the end of a
// reveal, the old block gone under the new one, redraws no pixel.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "compositor/frame_plan.h"
#include "compositor/pixel_rect.h"
#include "foundation/layer.h"
#include "host/mask_change.h"

namespace orvane {

class DamageTracker {
  public:
    // What may have changed in the tree since the previous call.
    enum class Change {
        anything,
        // Only the time: its animations moved on (or ended), and nothing was set, added or
        // removed. Then a subtree none of whose animations has begun, under an unmoved parent,
        // is not walked.
        animationsOnly,
    };
    // The rectangles (disjoint, inside the frame) whose pixels may differ from the previous
    // call. The first call, and any call after reset() or with another frame size or scale,
    // damages the whole frame. Many scattered rectangles collapse into fewer, larger ones.
    std::vector<PixelRect> update(const Layer& root, int widthPixels, int heightPixels,
                                  double scale, double time, Change change = Change::anything);
    // The same from the frame's plan (made for this frame size and scale, FramePlan::deviceFor),
    // which the caller then draws from: the tree is walked once a frame.
    std::vector<PixelRect> update(const FramePlan& plan, int widthPixels, int heightPixels,
                                  double scale, Change change = Change::anything);
    void reset();

  private:
    // Where a layer lands: what it depends on (its digest and matrix) seldom changes.
    struct Place {
        PixelRect bounds;            // its bounds' box, widened by the spill
        PixelRect own;               // its own drawing, unclipped
        PixelRect inside;            // the pixels wholly inside its bounds; none when turned
        bool onWholePixels = false;  // its bounds are exactly `inside`
    };
    static Place placeOf(const Layer& layer, const Affine& m);

    struct Record {
        std::uint64_t digest = 0;      // the layer without its mask's subtree
        std::uint64_t maskDigest = 0;  // that subtree
        Affine matrix;
        Place place;
        PixelRect own, subtree;
        std::optional<MaskShape> maskShape;
        bool masked = false;
        // Where the subtree can draw, tighter than `subtree` where a box of whole pixels
        // clips it exactly.
        PixelRect drawnWithin;
        // The pixels the layer's background paints opaquely over its earlier siblings, in
        // this pass and the one before.
        PixelRect cover, coverBefore;
        std::vector<const Layer*> children;
        // Where it was met: its parent's matrix and clip.
        Affine parent;
        PixelRect clip;
        // Until when nothing in its subtree (masks included) can move by itself: the earliest
        // begin of an animation still to come when it was last walked; minus infinity when
        // one was running or had ended then (its end may be undone when it is removed).
        double stillUntil = -std::numeric_limits<double>::infinity();
        std::uint64_t seen = 0;
        std::uint64_t hiddenAt = 0;  // the pass in which it went, unseen under later siblings
    };

    struct Visited {
        PixelRect subtree;
        double stillUntil = std::numeric_limits<double>::infinity();
    };
    Visited visit(const FramePlan& plan, int index, const Affine& parent, const PixelRect& clip);
    void hideGoneUnderLaterSiblings(const std::vector<const Layer*>& before,
                                    const std::vector<const Layer*>& after);
    void markHidden(const Layer* layer);
    void damage(const PixelRect& box);

    std::unordered_map<const Layer*, Record> records_;
    FramePlan plan_;  // for updates given a tree
    std::vector<PixelRect> damaged_;
    std::uint64_t pass_ = 0;
    int width_ = -1, height_ = -1;
    double scale_ = 0, time_ = 0;
    bool everything_ = true;
    bool onlyTimeMoved_ = false;  // this call's Change::animationsOnly
};

}  // namespace orvane
