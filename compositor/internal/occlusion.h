// Which pixels of the frame end up under an opaque layer painted later, so that the painter
// need not draw them first (the paper under the blocks, a block under another block).
//
// An occluder is a layer drawn straight onto the frame (no group between it and the root),
// unturned, with a fully opaque background without rounded corners: every pixel its box covers
// completely ends up exactly its colour, whatever was there before. Its box is cut to the
// rectangular clips of its ancestors; a rounded or turned clip above it disqualifies it.
// Layers are numbered in drawing order (a layer before its sublayers), as the painter visits
// them. Internal to the compositor.
#pragma once

#include <vector>

#include "compositor/pixel_rect.h"
#include "foundation/layer.h"

namespace orvane::compositing {

class Occlusion {
  public:
    // Draw order of a layer on the frame's surface: its background is painted at `first`, its
    // whole subtree before `afterLast`.
    struct Span {
        int first = 0;
        int afterLast = 0;
    };

    // Walks `root` at time t under `device` with the painter's matrices and order.
    Occlusion(const Layer& root, const Affine& device, double time);

    // Null for a layer inside a group (or not drawn at all).
    const Span* spanOf(const Layer& layer) const;
    // The layer's matrix as the walk found it (the painter's, from the same root and device),
    // so that a pass works each out once; null where spanOf is null.
    const Affine* matrixOf(const Layer& layer) const;

    // The pixels of `area` not hidden by an occluder painted at order `from` or later; empty
    // when all are hidden. Without an occluder over `area`, `area` itself.
    std::vector<PixelRect> visiblePart(PixelRect area, int from) const;

  private:
    struct Occluder {
        int order;
        PixelRect box;
    };
    struct Walked {
        const Layer* layer;
        Span span;
        Affine matrix;
    };
    std::vector<Walked> walked_;       // by address once the walk is done: one allocation a pass
    std::vector<Occluder> occluders_;  // in drawing order
    int next_ = 0;

    void walk(const Layer& layer, const Affine& parent, double time, PixelRect within,
              bool rectangularClip);
    const Walked* find(const Layer& layer) const;
};

}  // namespace orvane::compositing
