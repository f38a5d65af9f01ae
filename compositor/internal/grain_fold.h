// The grain folded into the fills beneath it, so that no pass reads and writes every pixel a
// second time. Internal to the compositor.
//
// The grain's blend over a pixel p, G(p) = mul(grey, a) + mul(p, 255 - a) per channel
// (compositor/grey_blend.h), is affine in p, and everything drawn beneath it (OVER with
// coverage, group opacity, masks) mixes colours with weights that sum to one where the
// result is opaque. So G of the mix is the mix of the G's: each solid colour can be filled
// with the grain already blended in, and the grain layer left out. Pixels inside one fill
// come out exactly as blending afterwards gives them; mixed pixels (soft edges, faded
// layers) differ by 8-bit rounding, a level or two.
//
// That holds when the grain is the last thing the tree draws, over every pixel of the frame,
// on an opaque root, and nothing beneath it draws an image or a translucent colour.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "compositor/frame.h"
#include "compositor/frame_plan.h"
#include "compositor/grey_blend.h"
#include "compositor/pixel_rect.h"
#include "foundation/color.h"
#include "foundation/image.h"
#include "foundation/layer.h"

namespace orvane::compositing {

// A grain the painter can fold: one image tiled edge to edge on the device pixel grid.
struct FoldableGrain {
    const Layer* layer = nullptr;  // left out of the drawing
    std::shared_ptr<const GreyImage> image;
    double opacity = 0;
    // Device pixel of texel (0, 0) of some tile; the others lie whole image sizes away.
    int originX = 0, originY = 0;
};

// The grain of the planned tree, when it can be folded into a frame of
// `frame`: the tree's last drawn layer is faded, unmasked and holds only upright, unstacked
// tiles of one image, one texel per device pixel, nearest filter, covering the frame; every
// layer on the way to it draws straight onto the frame and clips none of it; nothing else
// draws an image or a translucent colour outside a mask. The caller checks that the root
// paints the frame opaquely. Independent of the region redrawn, so that a region comes out
// as in a full frame.
std::optional<FoldableGrain> foldableGrain(const FramePlan& plan, PixelRect frame);

// One opaque colour with the grain blended in, laid out periodically over a surface one
// grain image plus `reach` pixels wide and high: texel (0, 0) of the image at (0, 0) and every
// whole image size from there. Any box of up to reach + 1 pixels a side then lies in the
// surface somewhere with the grain in phase, so Cairo can fill it by copying rows straight
// from the surface (its blit of an opaque source) instead of compositing per row.
struct GrainedTile {
    cairo_pattern_t* pattern = nullptr;  // over the surface, repeating
    // Over one grain image of the colour alone, repeating every image as the grain does: for
    // fills too large for the surface (which repeats every image plus the reach).
    cairo_pattern_t* period = nullptr;
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;  // the grain image's size: the period
    int reach = 0;
    int strideWords = 0;
    // The grain's own bytes (`width` a row) and, for each grey, the pixel its texels have
    // above: the same pixels from a quarter of the memory, one image for every colour. Rows
    // composed a few pixels at a time after a sleep cost the cache lines they miss more than
    // their instructions.
    const std::uint8_t* grey = nullptr;
    const std::uint32_t* pixelByGrey = nullptr;  // 256 of them
};

// Fills `area` of `frame` (cut to the frame) with `tile` repeated from device pixel (originX,
// originY): what Cairo gives filling that box of whole pixels with the tile's pattern, copied
// row by row.
void copyTiled(const GrainedTile& tile, Frame& frame, PixelRect area, int originX, int originY);

// Pixels x0 to x1 of device row y of the same, into `to` (to[0] is pixel x0).
void copyTiledRow(const GrainedTile& tile, int y, int x0, int x1, int originX, int originY,
                  std::uint32_t* to);

// The same pixels as copyTiledRow, looked up by the grain's grey.
void lookUpTiledRow(const GrainedTile& tile, int y, int x0, int x1, int originX, int originY,
                    std::uint32_t* to);

// Where device pixel (x, y) lies in `tile` repeated from device pixel (originX, originY): the
// tile's row of pixels (or of greys), and the column in it (below tile.width).
const std::uint32_t* tileRowAt(const GrainedTile& tile, int y, int originY);
const std::uint8_t* greyRowAt(const GrainedTile& tile, int y, int originY);
int tileColumnAt(const GrainedTile& tile, int x, int originX);

// Per opaque colour, the colour with the grain blended in, the fill that replaces the plain
// colour: one surface per colour, grain and opacity, its reach grown to the largest fill asked
// for up to maxReach. So (384 + reach)^2 * 4 bytes each for the 384 x 384 grain: 2.6 MiB at
// 4K with blocks of 427 pixels, 4 MiB at most; at most `capacity` kept (the least recently
// used goes), 32 MiB at worst. The scene's five inks take 13 MiB at 4K, 7.8 MiB at 1080p.
class GrainedFills {
  public:
    static constexpr std::size_t capacity = 8;
    static constexpr int maxReach = 640;

    GrainedFills() = default;
    ~GrainedFills();
    GrainedFills(const GrainedFills&) = delete;
    GrainedFills& operator=(const GrainedFills&) = delete;

    // The tile of `color` (alpha 1) under `grain` (its image blended at `overlay`). Owned by
    // the cache; valid until the next call. Throws as the compositor does when Cairo fails.
    const GrainedTile& tileFor(const Color& color, const FoldableGrain& grain,
                               const GreyOverlay& overlay);

    // The same colour as a source for filling a path whose device extents, as Cairo bounds
    // them, lie in `extents`; to be set while the user space is device space, with the
    // operator given. When the extents fit the surface: placed on the grain's grid inside it,
    // with the source operator (the same as over for an opaque source), so that Cairo copies
    // rows from it. A larger fill composites one grain image of the colour, repeating, with
    // over: larger than one image, it never fits in it, so Cairo never copies, whatever the
    // clip (the copy rounds soft edges a little differently, and its source operator would go
    // through a temporary mask instead).
    struct Source {
        cairo_pattern_t* pattern;
        cairo_operator_t op;
    };
    Source sourceFor(const Color& color, const FoldableGrain& grain, const GreyOverlay& overlay,
                     PixelRect extents);

    // Releases the tiles of grain images nobody holds any more.
    void dropUnused();

  private:
    struct Entry {
        std::weak_ptr<const GreyImage> image;
        GrainedTile tile;
        std::uint64_t lastUse = 0;
        std::array<std::uint32_t, 256> pixelByGrey{};  // the tile's, which points here
    };
    // Grain image, opacity byte, the colour's pixel.
    using Key = std::tuple<const GreyImage*, std::uint8_t, std::uint32_t>;
    std::map<Key, Entry> entries_;
    std::map<std::array<double, 4>, std::uint32_t> pixelByColor_;
    std::uint64_t uses_ = 0;

    Entry& entryFor(const Color& color, const FoldableGrain& grain, const GreyOverlay& overlay,
                    int reach);
    std::uint32_t pixelOf(const Color& color);
    void evictLeastRecentlyUsed();
};

// The premultiplied pixel Cairo fills with for `color`, asked of Cairo itself (one pixel
// painted with it), so that a grained fill starts from exactly the plain fill's bytes.
std::uint32_t cairoPixelFor(const Color& color);

}  // namespace orvane::compositing
