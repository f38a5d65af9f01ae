// Cached rasters of unchanged layer subtrees, as the platform's compositor keeps a backing
// store per layer: a block whose drawing did not change since the previous frame is copied
// from its raster instead of being rasterised again (its shapes are most of a frame's cost
// while a neighbour or its own mask moves). Internal to the compositor.
//
// Only what a copy reproduces exactly is cached: an upright subtree that paints every pixel of
// its box of whole device pixels opaquely (an opaque, square-cornered background that clips
// its sublayers), drawn at the same device position. Its raster is the subtree drawn whole,
// which is what a full render draws; a region render copies the part it needs.
//
// Memory: at most two frames' worth of pixels. A raster is made on the second frame in a row
// that draws the same subtree (a moving subtree changes every frame and is never cached). It is
// dropped when its layer gets a raster of other content, when it goes unused for keptFrames,
// or, least recently used first, to make room: a block is drawn again every few seconds as
// its neighbours turn, and would otherwise be rasterised afresh each time.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "compositor/pixel_rect.h"

namespace orvane::compositing {

class BackingStores {
  public:
    BackingStores() = default;
    ~BackingStores();
    BackingStores(const BackingStores&) = delete;
    BackingStores& operator=(const BackingStores&) = delete;

    // Starts a render at media time `time` of a frame of `frameSize` (its pixels from the
    // origin): a new time is a new frame, and rasters unused for keptFrames are dropped.
    void beginRender(double time, const PixelRect& frameSize);

    // Frames a raster is kept without being used: a few beats.
    static constexpr std::uint64_t keptFrames = 600;

    // The raster of `layer`'s subtree with digest `key` over `box` (device pixels), made now by
    // `draw` (given a context whose device space is the frame's, clipped to `box`) when the
    // same subtree was drawn in an earlier frame; null when it is not cached (draw it
    // directly). Throws orvane::Error when Cairo fails.
    // The surface's device offset places it in frame pixels.
    cairo_surface_t* rasterFor(const void* layer, std::uint64_t key, const PixelRect& box,
                               const std::function<void(cairo_t*)>& draw);

    // Pixels held now.
    std::int64_t pixels() const { return pixels_; }

  private:
    struct Entry {
        cairo_surface_t* surface = nullptr;
        PixelRect box;
        PixelRect area;  // the surface's pixels: the box and a margin within the frame
        std::uint64_t lastUsed = 0;
        const void* layer = nullptr;
        std::uint64_t made = 0;  // order of making: ties in lastUsed are broken by it
    };
    void drop(std::unordered_map<std::uint64_t, Entry>::iterator it);
    // Drops rasters unused in this frame, least recently used first, until `pixels` more fit;
    // false when they cannot.
    bool makeRoom(std::int64_t pixels);

    std::unordered_map<std::uint64_t, Entry> entries_;
    std::unordered_map<std::uint64_t, std::uint64_t> lastSeen_;  // key -> frame
    std::unordered_map<const void*, std::uint64_t> byLayer_;     // layer -> key of its raster
    std::uint64_t frame_ = 0;
    std::uint64_t made_ = 0;
    double time_ = 0;
    bool started_ = false;
    PixelRect frameRect_;
    std::int64_t pixels_ = 0, mostPixels_ = 0;
};

}  // namespace orvane::compositing
