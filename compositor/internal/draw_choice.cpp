#include "compositor/internal/draw_choice.h"

#include <algorithm>
#include <cmath>

#include "compositor/internal/draw_primitives.h"
#include "compositor/internal/layer_geometry.h"

namespace orvane::compositing {

namespace {

const ShapeLayer* filledShape(const Layer& layer) {
    const ShapeLayer* shape = layer.asShapeLayer();
    if (!shape || !shape->fillColor || shape->path.empty()) return nullptr;
    return shape;
}

// Nothing the layer or its subtree draws leaves its bounds box (or, for a leaf, its own
// background, contents and path), so its extent is known without looking at sublayers.
bool isSelfContained(const Layer& layer) {
    return layer.masksToBounds || layer.sublayers().empty();
}

// Off the pixel grid: turned by other than a whole number of quarter turns, allowing for
// rounding (cos(pi / 2) is not quite 0).
bool isTurned(const Affine& m) {
    const double tinyX = 1e-9 * (std::abs(m.xx) + std::abs(m.yx));
    const double tinyY = 1e-9 * (std::abs(m.xy) + std::abs(m.yy));
    return (std::abs(m.xx) > tinyX && std::abs(m.yx) > tinyX) ||
           (std::abs(m.xy) > tinyY && std::abs(m.yy) > tinyY);
}

// Within 1e-6 of a whole pixel: Cairo's 24.8 fixed point turns it into exactly that pixel.
bool isWholePixel(double v) { return std::abs(v - std::round(v)) < 1e-6; }

bool sublayersShowImages(const Layer& layer);

// What decides the layer's content at this time and place; false when the subtree shows
// images, which are left to the direct path.
bool digestContent(const Layer& layer, const Affine& m, const std::optional<FoldableGrain>& grain,
                   double time, LayerDigest& digest) {
    if (sublayersShowImages(layer)) return false;
    digest.add(m);
    digest.add(layer.bounds);
    digest.add(layer.backgroundColor);
    // The grain folded into the fills, or none.
    digest.add(grain ? grain->image.get() : nullptr);
    if (grain) {
        digest.add(grain->opacity);
        digest.add(std::uint64_t(std::int64_t(grain->originX)));
        digest.add(std::uint64_t(std::int64_t(grain->originY)));
    }
    for (const LayerRef& child : layer.sublayers()) {
        digest.add(child.get());
        digestLayer(*child, time, digest, true);
    }
    return true;
}

bool showsImages(const Layer& layer) {
    return layer.contents || (layer.mask && showsImages(*layer.mask)) || sublayersShowImages(layer);
}

// Last sublayers first: a tree's images (the grain over the root) come last, so the root is
// turned down without walking every block.
bool sublayersShowImages(const Layer& layer) {
    const std::vector<LayerRef>& children = layer.sublayers();
    return std::any_of(children.rbegin(), children.rend(),
                       [](const LayerRef& child) { return showsImages(*child); });
}

// A mask that is one opaque box or rounded box and nothing else: its alpha is exactly the
// coverage of that shape.
bool isPlainShape(const Layer& mask) {
    return isShown(mask) && mask.opacity >= 1 && !mask.mask && mask.sublayers().empty() &&
           !mask.contents && !mask.asShapeLayer() && mask.backgroundColor &&
           mask.backgroundColor->alpha >= 1 && hasArea(mask.bounds);
}

}  // namespace

bool DrawChoice::coversOpaquely(PixelRect clip) const {
    if (!shortcuts_ || plan_.empty() || !plan_[0].shows) return false;
    const Layer& root = *plan_[0].layer;
    if (root.opacity < 1 || root.mask || root.cornerRadius > 0) return false;
    if (!root.backgroundColor || root.backgroundColor->alpha < 1) return false;
    if (!plan_[0].upright || !hasArea(root.bounds)) return false;
    const Extent box = boundsBox(plan_[0].matrix, root.bounds);
    return box.minX <= clip.x && box.minY <= clip.y && clip.right() <= box.maxX &&
           clip.bottom() <= box.maxY;
}

std::optional<PixelRect> DrawChoice::reach(int item) const {
    // Culling is cheap only where the extent does not need the whole subtree; elsewhere the
    // sublayers cull themselves. Groups are sized to the extent: Cairo allocates them as
    // large as the clip.
    if (!shortcuts_ || !(plan_[item].isGroup || isSelfContained(*plan_[item].layer)))
        return std::nullopt;
    return PixelRect::covering(plan_.extentOf(item), rasterSpillPixels).intersected(state_.clip);
}

bool DrawChoice::hiddenLater(int item, const PixelRect& reach) const {
    if (!occlusion_) return false;
    const std::optional<Occlusion::Span> span = occlusion_->spanOf(item);
    return span && occlusion_->visiblePart(reach, span->afterLast).empty();
}

// A copy of the raster is exactly what drawing the content would give: a box of whole
// pixels clipping an opaque ground, outside any mask.
std::optional<DrawChoice::StoredContent> DrawChoice::storedContent(int item) const {
    const Layer& layer = *plan_[item].layer;
    const Affine& m = plan_[item].matrix;
    if (!canvas_.stores || state_.maskDepth > 0 || !layer.masksToBounds || layer.cornerRadius > 0 ||
        layer.contents || layer.asShapeLayer() || !layer.backgroundColor ||
        layer.backgroundColor->alpha < 1)
        return std::nullopt;
    if (!plan_[item].onWholePixels) return std::nullopt;
    const PixelRect box = interiorPixels(m, layer.bounds).intersected(canvas_.frameBox());
    LayerDigest digest;
    if (box.empty() || !digestContent(layer, m, state_.grain, plan_.time(), digest))
        return std::nullopt;
    return StoredContent{box, digest.value};
}

bool DrawChoice::fillsMaskWithStored(const Layer& layer) const {
    return layer.opacity >= 1 && state_.clipIsExact && isPlainShape(*layer.mask);
}

// A faded layer that only holds contents tiles, each on whole device pixels and none
// overlapping another, looks the same painted tile by tile at the layer's opacity as through
// a group: every pixel receives at most one tile at full coverage, and the group's transparent
// rest leaves the frame unchanged. This is the grain over the whole screen. A faded layer that
// is itself one such tile (contents only) is the case of one tile.
std::optional<std::vector<Tile>> DrawChoice::fadedTiles(int item) const {
    const Layer& layer = *plan_[item].layer;
    const Affine& m = plan_[item].matrix;
    if (layer.masksToBounds || paintsBackground(layer) || filledShape(layer)) return std::nullopt;
    std::vector<Tile> tiles;
    // False when the tile cannot go this way; a tile that draws nothing is left out.
    auto addTile = [&](const Layer& c, const Affine& cm) {
        if (!c.contents || !hasArea(c.bounds)) return true;
        if (cm.xy != 0 || cm.yx != 0) return false;
        const Extent box = boundsBox(cm, c.bounds);
        for (double v : {box.minX, box.minY, box.maxX, box.maxY})
            if (!isWholePixel(v)) return false;
        const PixelRect pixels = PixelRect::covering(box, 0);
        for (const Tile& other : tiles)
            if (other.box.overlaps(pixels)) return false;
        tiles.push_back({&c, cm, pixels});
        return true;
    };
    if (layer.contents) {
        if (!layer.sublayers().empty() || !addTile(layer, m)) return std::nullopt;
        return tiles;
    }
    tiles.reserve(layer.sublayers().size());
    int cursor = item + 1;
    for (const LayerRef& child : layer.sublayers()) {
        const Layer& c = *child;
        if (!c.sublayers().empty() || c.mask || c.opacity != 1 || paintsBackground(c) ||
            c.asShapeLayer())
            return std::nullopt;
        const FramePlan::Item* tile = plan_.sublayerAt(cursor, plan_.sublayersEnd(item), c);
        if (tile && !addTile(c, tile->matrix)) return std::nullopt;
    }
    return tiles;
}

// Exactly what Cairo would do: one texel per pixel on whole pixels, upright, nearest filter,
// the frame itself as the target and a clip that is exactly the pass's.
const GreyOverlay* DrawChoice::directBlend(const Tile& tile, double opacity) const {
    if (state_.groupDepth > 0 || !state_.clipIsExact) return nullptr;
    const Layer& layer = *tile.layer;
    if (layer.magnificationFilter != MagnificationFilter::nearest) return nullptr;
    if (tile.matrix.xx <= 0 || tile.matrix.yy >= 0 || tile.box.width != layer.contents->width ||
        tile.box.height != layer.contents->height)
        return nullptr;
    return canvas_.overlays.overlayFor(layer.contents, opacity);
}

// Straight into the frame with the grain folded in, for a shape turned off the pixel grid:
// upright and quarter-turned shapes stay Cairo's, so still pictures and stored rasters keep
// their pixels.
std::optional<Extent> DrawChoice::ownFilledReach(const ShapeLayer& shape, const Affine& m) const {
    if (!state_.grain || state_.maskDepth > 0 || state_.groupDepth > 0 || !state_.clipIsExact ||
        shape.fillColor->alpha < 1 || !isTurned(m))
        return std::nullopt;
    const double scale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
    if (!(scale > 0) || !std::isfinite(scale)) return std::nullopt;
    // Far outside any frame Cairo's fixed point clamps, and flattening would take countless
    // points: Cairo keeps those.
    const Extent reach = shape.path.bounds(m);
    constexpr double far = 1 << 24;
    if (!(reach.minX > -far && reach.minY > -far && reach.maxX < far && reach.maxY < far))
        return std::nullopt;
    return reach;
}

// The background leaves out the pixels an opaque layer painted later will cover anyway (the
// paper under the blocks). Only a box on whole pixels is cut: Cairo rasterises a clipped fill
// with soft edges differently from an unclipped one (a few levels along the edges), so any
// other background is drawn whole unless it is hidden entirely.
DrawChoice::Background DrawChoice::background(int item) const {
    const Layer& layer = *plan_[item].layer;
    const Affine& m = plan_[item].matrix;
    const bool onWholePixels = layer.cornerRadius <= 0 && plan_[item].onWholePixels;
    Background way;
    const std::optional<Occlusion::Span> span =
        occlusion_ ? occlusion_->spanOf(item) : std::nullopt;
    if (span) {
        const PixelRect area = PixelRect::covering(boundsBox(m, layer.bounds), rasterSpillPixels)
                                   .intersected(state_.clip);
        way.occluded = true;
        way.visible = occlusion_->visiblePart(area, span->first + 1);
        if (way.visible.empty()) {
            way.hidden = true;
            return way;
        }
        way.cut = onWholePixels && !(way.visible.size() == 1 && way.visible.front() == area);
    }
    way.grainedRows = onWholePixels && state_.grain && state_.maskDepth == 0 &&
                      state_.groupDepth == 0 && state_.clipIsExact;
    return way;
}

// A block whose art is turning, when the pass is asked what it changed: it clips to its bounds
// on whole pixels and paints an opaque ground that nothing painted later cuts into, and under
// it are only plain layers holding filled shapes that our own filler draws. The same pixels
// as drawing it layer by layer (which is a little cheaper when nothing needs comparing).
std::optional<DrawChoice::TurnedArt> DrawChoice::turnedArt(int item) const {
    const Layer& layer = *plan_[item].layer;
    const Affine& m = plan_[item].matrix;
    if (!canvas_.changes || !state_.grain || state_.maskDepth > 0 || state_.groupDepth > 0 ||
        !state_.clipIsExact)
        return std::nullopt;
    if (!layer.masksToBounds || layer.mask || layer.cornerRadius > 0 || layer.contents ||
        layer.asShapeLayer() || !paintsBackground(layer) || layer.backgroundColor->alpha < 1)
        return std::nullopt;
    if (!plan_[item].onWholePixels) return std::nullopt;
    TurnedArt art;
    // Nothing painted later covers any of the ground drawn here.
    art.block = interiorPixels(m, layer.bounds).intersected(canvas_.frameBox());
    art.area = state_.clip.intersected(art.block);
    const PixelRect& area = art.area;
    if (const std::optional<Occlusion::Span> span =
            occlusion_ ? occlusion_->spanOf(item) : std::nullopt) {
        const std::vector<PixelRect> visible = occlusion_->visiblePart(area, span->first + 1);
        if (!area.empty() && !(visible.size() == 1 && visible.front() == area)) return std::nullopt;
    }

    std::vector<Color> colors{*layer.backgroundColor};
    int artCursor = item + 1;
    for (const LayerRef& child : layer.sublayers()) {
        const Layer& group = *child;
        if (!isShown(group)) continue;
        if (isGrouped(group) || group.masksToBounds || group.contents || paintsBackground(group) ||
            group.asShapeLayer())
            return std::nullopt;
        const FramePlan::Item* groupItem =
            plan_.sublayerAt(artCursor, plan_.sublayersEnd(item), group);
        if (!groupItem) continue;
        const int groupIndex = plan_.indexOf(*groupItem);
        int leafCursor = groupIndex + 1;
        for (const LayerRef& grandchild : group.sublayers()) {
            const Layer& leaf = *grandchild;
            if (!isShown(leaf)) continue;
            const ShapeLayer* shape = filledShape(leaf);
            if (!shape || isGrouped(leaf) || leaf.masksToBounds || leaf.contents ||
                paintsBackground(leaf) || !leaf.sublayers().empty())
                return std::nullopt;
            const FramePlan::Item* leafItem =
                plan_.sublayerAt(leafCursor, plan_.sublayersEnd(groupIndex), leaf);
            if (!leafItem) continue;
            const Affine& shapeMatrix = leafItem->matrix;
            const std::optional<Extent> reach = ownFilledReach(*shape, shapeMatrix);
            if (!reach) return std::nullopt;
            // Shapes that reach the block, not just the area: the block is remembered whole
            // (compositor/internal/held_turns.h).
            if (PixelRect::covering(*reach, 1).intersected(art.block).empty()) continue;
            art.shapes.push_back({DrawPrimitives::devicePolygons(*shape, shapeMatrix), {}});
            art.fills.push_back(*shape->fillColor);
            if (std::find(colors.begin(), colors.end(), *shape->fillColor) == colors.end())
                colors.push_back(*shape->fillColor);
        }
    }
    // At rest (nothing turned) Cairo draws it; every tile must stay in the cache at once.
    if (art.shapes.empty() || colors.size() > GrainedFills::capacity) return std::nullopt;
    return art;
}

}  // namespace orvane::compositing
