// Which pixels of the frame end up under an opaque layer painted later, so that the painter
// need not draw them first (the paper under the blocks, a block under another block).
//
// An occluder is a layer drawn straight onto the frame (no group between it and the root),
// unturned, with a fully opaque background without rounded corners: every pixel its box covers
// completely ends up exactly its colour, whatever was there before. Its box is cut to the
// rectangular clips of its ancestors; a rounded or turned clip above it disqualifies it.
// Orders are the frame plan's item indices, the painter's drawing order. Internal to the
// compositor.
#pragma once

#include <optional>
#include <vector>

#include "compositor/frame_plan.h"
#include "compositor/pixel_rect.h"

namespace orvane::compositing {

class Occlusion {
  public:
    // Draw order of a layer on the frame's surface: its background is painted at `first`, its
    // whole subtree before `afterLast`.
    struct Span {
        int first = 0;
        int afterLast = 0;
    };

    explicit Occlusion(const FramePlan& plan);

    // None for an item inside a group.
    std::optional<Span> spanOf(int item) const {
        const FramePlan::Item& it = plan_[item];
        if (it.inGroup) return std::nullopt;
        return Span{item, it.end};
    }

    // The pixels of `area` not hidden by an occluder painted at order `from` or later; empty
    // when all are hidden. Without an occluder over `area`, `area` itself.
    std::vector<PixelRect> visiblePart(PixelRect area, int from) const;

  private:
    struct Occluder {
        int order;
        PixelRect box;
    };
    const FramePlan& plan_;
    std::vector<Occluder> occluders_;  // in drawing order
};

}  // namespace orvane::compositing
