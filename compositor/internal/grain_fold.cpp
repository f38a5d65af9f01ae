/*
 * Decides whether the grain that ends a layer tree can be blended into the fills beneath it, then
 * builds and keeps those grained fills. The plan is walked down to the grain, whose tiles must
 * form a gapless grid; that yields one image and an origin. The origin fixes the phase from then
 * on: the row writers and the Cairo sources alike find a texel by floor division from it. The
 * cache turns a colour into Cairo's own pixel, looks up a tile by that pixel, the image and the
 * opacity, and builds it on a miss.
 */
#include "compositor/internal/grain_fold.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "compositor/frame.h"
#include "compositor/internal/cairo_probe.h"
#include "compositor/internal/cairo_status.h"
#include "compositor/internal/layer_geometry.h"
#include "compositor/internal/row_prefetch.h"

namespace orvane::compositing {

namespace {

// Floor division and its remainder in [0, d), for grid cells left of or above the origin.
int floorDiv(int n, int d) { return n / d - (n % d != 0 && (n < 0) != (d < 0)); }
// With d = 384, n = -100 gives quotient -1 and remainder 284, where C++'s own operators give 0 and
// -100. d must not be zero; here it is an image size.
int floorMod(int n, int d) { return n - floorDiv(n, d) * d; }

// Edges come out of floating-point matrices, so 383.9999999 counts as 384 while 383.99 does not.
bool isWholePixel(double v) { return std::abs(v - std::round(v)) < 1e-6; }

// True when everything the plan draws in colour is an opaque solid fill; masks do not count
// (they give only alpha and keep their plain colours). The grain itself is skipped.
bool drawsOnlyOpaqueColours(const FramePlan& plan, const Layer& grain) {
    // The plan is a flat list with each subtree in one run: `++i` steps into an item's sublayers,
    // while `item.end` jumps past them all.
    for (int i = 0; i < plan.size();) {
        const FramePlan::Item& item = plan[i];
        if (!item.shows || item.isMask || item.layer == &grain) {
            i = item.end;
            continue;
        }
        const Layer& layer = *item.layer;
        if (layer.contents) return false;
        // Written as a negated comparison so that a NaN alpha is refused too.
        if (item.drawsBackground && !(layer.backgroundColor->alpha >= 1)) return false;
        if (item.drawsPath && !(layer.asShapeLayer()->fillColor->alpha >= 1)) return false;
        ++i;
    }
    return true;
}

// The grain's tiles as a grid of cells covering `frame`, or none.
std::optional<FoldableGrain> tiledGrain(const FramePlan& plan, int index, PixelRect frame) {
    const Layer& grain = *plan[index].layer;
    // The grain may add nothing of its own besides its tiles, since the layer is left out whole
    // and only their image is folded in.
    if (grain.mask || grain.masksToBounds || grain.contents || paintsBackground(grain) ||
        grain.asShapeLayer() || !(grain.opacity < 1))
        return std::nullopt;
    FoldableGrain found{&grain, nullptr, grain.opacity, 0, 0};
    std::vector<std::pair<int, int>> cells;  // (row, column) of each tile
    cells.reserve(grain.sublayers().size());
    int cursor = index + 1;
    const int end = plan.sublayersEnd(index);
    for (const LayerRef& child : grain.sublayers()) {
        const Layer& tile = *child;
        if (!isShown(tile)) continue;
        if (!tile.sublayers().empty() || isGrouped(tile) || paintsBackground(tile) ||
            tile.asShapeLayer() || !tile.contents || !hasArea(tile.bounds) ||
            tile.magnificationFilter != MagnificationFilter::nearest)
            return std::nullopt;
        // The first shown tile sets the image. The others must share the very same object; an
        // equal copy is refused.
        if (!found.image) found.image = tile.contents;
        if (tile.contents != found.image) return std::nullopt;
        const FramePlan::Item* tileItem = plan.sublayerAt(cursor, end, tile);
        if (!tileItem) return std::nullopt;  // a matrix that cannot show
        const Affine& tm = tileItem->matrix;
        // Only scaling without turning or shearing passes. xx > 0 and yy < 0 together mean no
        // mirroring: x runs right, and layer y runs against the device's downward rows.
        if (!tm.isFinite() || tm.xy != 0 || tm.yx != 0 || !(tm.xx > 0) || !(tm.yy < 0))
            return std::nullopt;
        const Extent box = boundsBox(tm, tile.bounds);
        for (double v : {box.minX, box.minY, box.maxX, box.maxY})
            if (!isWholePixel(v)) return std::nullopt;
        const PixelRect pixels = PixelRect::covering(box, 0);
        const int w = found.image->width, h = found.image->height;
        // Equal sizes mean one texel per device pixel, without which a stored row could not be
        // copied as it is.
        if (pixels.width != w || pixels.height != h) return std::nullopt;
        if (cells.empty()) {
            // The first tile's position, reduced to one image size, becomes the origin. A 384-wide
            // tile at x = -100 gives origin 284, and one at x = 284 gives the same, so both sit on
            // one grid.
            found.originX = floorMod(pixels.x, w);
            found.originY = floorMod(pixels.y, h);
        }
        if (floorMod(pixels.x, w) != found.originX || floorMod(pixels.y, h) != found.originY)
            return std::nullopt;
        // Since the origin lies in [0, w), dividing the position itself gives the same cell as
        // dividing its distance from the origin: -100 is column -1 and 284 is column 0.
        cells.emplace_back(floorDiv(pixels.y, h), floorDiv(pixels.x, w));
    }
    if (!found.image || frame.empty()) return std::nullopt;
    // Sorting puts equal cells side by side for the duplicate check and is what the binary search
    // below relies on. A doubled cell would blend the grain twice there, which a single fold
    // cannot reproduce.
    std::sort(cells.begin(), cells.end());
    if (std::adjacent_find(cells.begin(), cells.end()) != cells.end())
        return std::nullopt;  // two tiles on one cell
    const int w = found.image->width, h = found.image->height;
    // Each cell that the frame touches must hold a tile. For origin 284, width 384 and a frame of
    // x = 0 to 1919, those are columns -1 to 4. Tiles outside the frame do no harm.
    for (int row = floorDiv(frame.y - found.originY, h);
         row <= floorDiv(frame.bottom() - 1 - found.originY, h); ++row)
        for (int col = floorDiv(frame.x - found.originX, w);
             col <= floorDiv(frame.right() - 1 - found.originX, w); ++col)
            if (!std::binary_search(cells.begin(), cells.end(), std::pair{row, col}))
                return std::nullopt;
    return found;
}

}  // namespace

std::optional<FoldableGrain> foldableGrain(const FramePlan& plan, PixelRect frame) {
    // Down the chain of last sublayers: each step draws straight onto the frame and clips
    // nothing of it, until the last one is the grain.
    if (plan.empty() || !plan[0].shows) return std::nullopt;
    for (int index = 0;;) {
        const FramePlan::Item& item = plan[index];
        const Layer& layer = *item.layer;
        // A group is drawn apart and composited afterwards, so a grain inside it would not be
        // blended straight over the frame.
        if (item.isGroup) return std::nullopt;
        // Bounds that clip are harmless only when square-cornered and with the whole frame in
        // their interior; otherwise some pixels would miss the grain.
        if (layer.masksToBounds &&
            (layer.cornerRadius > 0 || !interiorPixels(item.matrix, layer.bounds).contains(frame)))
            return std::nullopt;
        const auto& sublayers = layer.sublayers();
        auto last = std::find_if(sublayers.rbegin(), sublayers.rend(),
                                 [](const LayerRef& child) { return isShown(*child); });
        if (last == sublayers.rend()) return std::nullopt;
        const Layer& next = **last;
        // Every sublayer has an item: the last one is its.
        const int end = plan.sublayersEnd(index);
        if (end == index + 1) return std::nullopt;
        // The last item of the run may be a deep descendant, so climb to the direct sublayer. With
        // items 1 and 2 under 0, and 3 under 2, the climb starts at 3 and stops at 2.
        int nextIndex = end - 1;
        while (plan[nextIndex].parent != index) nextIndex = plan[nextIndex].parent;
        if (plan[nextIndex].layer != &next || !plan[nextIndex].shows) return std::nullopt;
        // The first grouped layer on the way down has to be the grain itself; if its tiles do not
        // qualify, the search ends instead of going deeper.
        if (isGrouped(next)) {
            auto grain = tiledGrain(plan, nextIndex, frame);
            // The whole plan is checked, not just the chain, because layers beside the chain are
            // also covered by the grain.
            if (!grain || !drawsOnlyOpaqueColours(plan, next)) return std::nullopt;
            return grain;
        }
        index = nextIndex;
    }
}

std::uint32_t cairoPixelFor(const Color& color) {
    return probePixel(
        [&](cairo_t* cr) {
            // SOURCE replaces the probe's pixel, so a translucent colour is not mixed with what
            // was there before.
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
            cairo_paint(cr);
        },
        "colour probe");
}

// Rows above the origin wrap as well: with height 384 and origin 284, row 10 reads tile row 110.
// Only the first image's rows are used, never the repeated ones below it.
const std::uint32_t* tileRowAt(const GrainedTile& tile, int y, int originY) {
    return tile.pixels + std::ptrdiff_t{floorMod(y - originY, tile.height)} * tile.strideWords;
}

// Greys are packed `width` bytes to a row, unlike the pixels, whose rows are `strideWords` apart.
const std::uint8_t* greyRowAt(const GrainedTile& tile, int y, int originY) {
    return tile.grey + std::ptrdiff_t{floorMod(y - originY, tile.height)} * tile.width;
}

int tileColumnAt(const GrainedTile& tile, int x, int originX) {
    return floorMod(x - originX, tile.width);
}

namespace {

// `count` pixels of a tile row from `column` on, wrapping at the tile's width.
void copyWrapping(const GrainedTile& tile, const std::uint32_t* source, int column, int count,
                  std::uint32_t* to) {
    // `column` must start below the tile's width, and the width must be positive or the loop would
    // not advance. From column 300 of 384, 500 pixels are copied as runs of 84, 384 and 32.
    while (count > 0) {
        const int run = std::min(tile.width - column, count);
        std::memcpy(to, source + column, std::size_t(run) * 4);
        to += run;
        count -= run;
        column = 0;
    }
}

}  // namespace

void copyTiledRow(const GrainedTile& tile, int y, int x0, int x1, int originX, int originY,
                  std::uint32_t* to) {
    copyWrapping(tile, tileRowAt(tile, y, originY), tileColumnAt(tile, x0, originX), x1 - x0, to);
}

void lookUpTiledRow(const GrainedTile& tile, int y, int x0, int x1, int originX, int originY,
                    std::uint32_t* to) {
    const std::uint8_t* grey = greyRowAt(tile, y, originY);
    const std::uint32_t* byGrey = tile.pixelByGrey;
    // Same runs as in copyWrapping, but each pixel goes through the table, so `pixelByGrey` must
    // belong to this tile's image and colour.
    for (int column = tileColumnAt(tile, x0, originX), count = x1 - x0; count > 0;) {
        const int run = std::min(tile.width - column, count);
        for (int i = 0; i < run; ++i) to[i] = byGrey[grey[column + i]];
        to += run;
        count -= run;
        column = 0;
    }
}

void copyTiled(const GrainedTile& tile, Frame& frame, PixelRect area, int originX, int originY) {
    // Cutting the area does not shift the grain, because the phase is taken from absolute device
    // positions. After this step each row write stays inside the frame.
    area = area.intersected({0, 0, frame.width(), frame.height()});
    if (area.empty() || tile.width <= 0 || tile.height <= 0) return;
    auto* base = reinterpret_cast<unsigned char*>(frame.data());
    const int firstColumn = tileColumnAt(tile, area.x, originX);
    for (int y = area.y; y < area.bottom(); ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(base + std::ptrdiff_t{y} * frame.strideBytes());
        // The row some way ahead is requested early, and only while it is still inside the area,
        // so the address never runs past the last row written.
        if (y + prefetchRows < area.bottom())
            prefetchBytes<true>(
                reinterpret_cast<const char*>(row + area.x) + prefetchRows * frame.strideBytes(),
                std::ptrdiff_t{area.width} * 4);
        copyWrapping(tile, tileRowAt(tile, y, originY), firstColumn, area.width, row + area.x);
    }
}

namespace {

// The patterns hold the last references to their surfaces, so `tile.pixels` dangles after this.
// The greys and the table belong to others and are left alone.
void destroyTile(const GrainedTile& tile) {
    cairo_pattern_destroy(tile.pattern);
    cairo_pattern_destroy(tile.period);
}

// A repeating, unfiltered pattern over `surface`, which it holds (the caller's reference is
// dropped); in Cairo's error state when it fails.
cairo_pattern_t* repeating(cairo_surface_t* surface) {
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_surface_destroy(surface);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    return pattern;
}

// `pixel` must be opaque, and the overlay must have the grain image's size, as both are walked
// with the same x and y. The returned tile points at the caller's `pixelByGrey`, which must
// outlive it or be replaced.
GrainedTile makeTile(std::uint32_t pixel, const GreyImage& grain, const GreyOverlay& overlay,
                     int reach, std::array<std::uint32_t, 256>& pixelByGrey) {
    const int w = overlay.width(), h = overlay.height();
    const int sideX = w + reach, sideY = h + reach;
    // Alpha is 255 throughout: Cairo may copy it where coverage is full.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sideX, sideY);
    if (const cairo_status_t status = cairo_surface_status(surface)) {
        cairo_surface_destroy(surface);
        throwIfFailed(status, "grained fill");
    }
    // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards, or
    // it may work from stale contents.
    cairo_surface_flush(surface);
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
    const int strideWords = cairo_image_surface_get_stride(surface) / 4;
    // One image: the plain colour with the grain blended over it by the grain's own loop, so
    // each pixel is exactly what blending the grain afterwards gives. Then the rest, in phase.
    Frame first = Frame::over(data, w, h, strideWords * 4);
    for (int y = 0; y < h; ++y) std::fill_n(data + std::ptrdiff_t{y} * strideWords, w, pixel);
    overlay.blendInto(first, {0, 0, w, h}, 0, 0);
    // A texel's pixel depends on its grey alone.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixelByGrey[grain.at(x, y)] = data[std::ptrdiff_t{y} * strideWords + x];
    GrainedTile tile{
        nullptr, nullptr, data, w, h, reach, strideWords, grain.pixels.data(), pixelByGrey.data()};
    Frame whole = Frame::over(data, sideX, sideY, strideWords * 4);
    // The right strip first, then the bottom one at full width, corner included. Both read only
    // the first image. With w = 384 and reach = 448, columns 384 to 831 repeat columns 0 to 383
    // and then 0 to 63. A reach of 0 makes both areas empty.
    copyTiled(tile, whole, {w, 0, reach, h}, 0, 0);
    copyTiled(tile, whole, {0, h, sideX, reach}, 0, 0);
    cairo_surface_mark_dirty(surface);

    // The first image alone, for the fills too large for the surface.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // A failure here is not reported at once: the pattern made from the failed surface carries the
    // error to the check below.
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(image);
        auto* to = cairo_image_surface_get_data(image);
        const int toStride = cairo_image_surface_get_stride(image);
        for (int y = 0; y < h; ++y)
            std::memcpy(to + std::ptrdiff_t{y} * toStride, data + std::ptrdiff_t{y} * strideWords,
                        std::size_t(w) * 4);
        cairo_surface_mark_dirty(image);
    }
    tile.pattern = repeating(surface);
    tile.period = repeating(image);
    // Both patterns exist by now, so one failure path can release the two together before
    // throwing.
    cairo_status_t status = cairo_pattern_status(tile.pattern);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_pattern_status(tile.period);
    if (status != CAIRO_STATUS_SUCCESS) {
        destroyTile(tile);
        throwIfFailed(status, "grained fill");
    }
    return tile;
}

}  // namespace

// The map would drop only the raw pointers, so the patterns are released by hand.
GrainedFills::~GrainedFills() {
    for (auto& [key, entry] : entries_) destroyTile(entry.tile);
}

// Keyed by the exact components, so the Cairo probe runs once per colour while the map lasts. The
// pixel is returned by value, and clearing the map costs only new probes.
std::uint32_t GrainedFills::pixelOf(const Color& color) {
    const std::array<double, 4> key{color.red, color.green, color.blue, color.alpha};
    auto it = pixelByColor_.find(key);
    if (it != pixelByColor_.end()) return it->second;
    if (pixelByColor_.size() >= 256) pixelByColor_.clear();  // only a handful are ever in use
    return pixelByColor_.emplace(key, cairoPixelFor(color)).first->second;
}

GrainedFills::Entry& GrainedFills::entryFor(const Color& color, const FoldableGrain& grain,
                                            const GreyOverlay& overlay, int reach) {
    // Keying on the pixel lets colours that round to the same bytes share one tile.
    const Key key{grain.image.get(), overlay.alpha(), pixelOf(color)};
    auto it = entries_.find(key);
    if (it != entries_.end() &&
        (it->second.image.lock() != grain.image || it->second.tile.reach < reach)) {
        // A new image at a recycled address, or a fill larger than the surface: made anew.
        reach = std::max(reach, it->second.tile.reach);
        // Destroyed and erased before the new tile is made: if making it throws, no entry is left
        // with dead patterns. The larger of the two reaches is kept, so fills of differing size do
        // not rebuild the tile in turn.
        destroyTile(it->second.tile);
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        // Room is made before building, so the cache never holds more than `capacity` surfaces.
        if (entries_.size() >= capacity) evictLeastRecentlyUsed();
        std::array<std::uint32_t, 256> pixelByGrey{};
        const GrainedTile tile =
            makeTile(std::get<2>(key), *grain.image, overlay, reach, pixelByGrey);
        it = entries_.emplace(key, Entry{grain.image, tile, 0, pixelByGrey}).first;
        // The copied tile still points at the local table, which is about to go. Map nodes do not
        // move, so a pointer into the entry holds until it is erased.
        it->second.tile.pixelByGrey = it->second.pixelByGrey.data();
    }
    it->second.lastUse = ++uses_;
    return it->second;
}

const GrainedTile& GrainedFills::tileFor(const Color& color, const FoldableGrain& grain,
                                         const GreyOverlay& overlay) {
    // Reach 0 accepts a surface of whatever size is already there, since the row writers read only
    // the first image.
    return entryFor(color, grain, overlay, 0).tile;
}

GrainedFills::Source GrainedFills::sourceFor(const Color& color, const FoldableGrain& grain,
                                             const GreyOverlay& overlay, PixelRect extents) {
    // Reach grows in steps, so that a scene's fills settle on one surface per colour.
    constexpr int step = 64;
    // A box starting at the image's last texel needs its size less one beyond the image, hence the
    // -1. A 427-pixel side needs 426, rounded up to 448; empty extents come out as 0.
    const int needed = std::max(extents.width, extents.height) - 1;
    const bool fits = needed <= maxReach;
    const int reach = fits ? std::min((std::max(needed, 0) + step - 1) / step * step, maxReach) : 0;
    const GrainedTile& tile = entryFor(color, grain, overlay, reach).tile;
    // The grid line at or before the extents puts them inside the surface.
    const int w = tile.width, h = tile.height;
    // For x = 100 with origin 284 and width 384 the cell is -1, its grid line lies at -100, and
    // the box starts at surface column 200. A 427-pixel box then ends at 627, inside 384 + 448 =
    // 832.
    const int cellX = floorDiv(extents.x - grain.originX, w);
    const int cellY = floorDiv(extents.y - grain.originY, h);
    cairo_matrix_t toSurface;  // device -> surface: a whole-pixel translation
    cairo_matrix_init_translate(&toSurface, -(grain.originX + double(cellX) * w),
                                -(grain.originY + double(cellY) * h));
    cairo_pattern_t* pattern = fits ? tile.pattern : tile.period;
    // The matrix is set on the cached pattern itself, so a later call for the same tile moves it:
    // the source must be used before then.
    cairo_pattern_set_matrix(pattern, &toSurface);
    return {pattern, fits ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER};
}
void GrainedFills::evictLeastRecentlyUsed() {
    // `lastUse` comes from a counter raised at each lookup, so the smallest is the entry unused
    // for longest.
    auto oldest = std::min_element(entries_.begin(), entries_.end(), [](auto& a, auto& b) {
        return a.second.lastUse < b.second.lastUse;
    });
    if (oldest == entries_.end()) return;
    destroyTile(oldest->second.tile);
    entries_.erase(oldest);
}

// The predicate itself releases the tile, just before its entry is erased. Cache entries hold
// their image weakly, so they do not keep it alive.
void GrainedFills::dropUnused() {
    std::erase_if(entries_, [](auto& item) {
        if (!item.second.image.expired()) return false;
        destroyTile(item.second.tile);
        return true;
    });
}

}  // namespace orvane::compositing
