#include "compositor/internal/draw_primitives.h"

#include <cmath>
#include <optional>
#include <utility>

#include "compositor/internal/cairo_path.h"
#include "compositor/internal/layer_geometry.h"
#include "compositor/internal/polygon_fill.h"
#include "foundation/hypot.h"

namespace orvane::compositing {

namespace {

// How far a flattened arc may stray from the arc, in device pixels: Cairo's default.
constexpr double flatness = 0.1;

}  // namespace

void DrawPrimitives::setMatrix(const Affine& m) {
    const cairo_matrix_t matrix = cairoMatrix(m);
    cairo_set_matrix(cr_, &matrix);
}

// Intersects the clip with a box of whole pixels (a cheap region clip in Cairo).
void DrawPrimitives::clipTo(const PixelRect& box) {
    cairo_identity_matrix(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
    cairo_clip(cr_);
    state_.clip = state_.clip.intersected(box);
}

// Drawing straight into the frame that may change any pixel of `box` within the clip.
void DrawPrimitives::touched(const PixelRect& box) {
    if (canvas_.changes && state_.groupDepth == 0 && state_.maskDepth == 0)
        canvas_.changes->add(box.intersected(state_.clip));
}

void DrawPrimitives::pushGroup(cairo_content_t content) {
    cairo_push_group_with_content(cr_, content);
    ++state_.groupDepth;
}

cairo_pattern_t* DrawPrimitives::popGroup() {
    --state_.groupDepth;
    return cairo_pop_group(cr_);
}

// The raster as the source, in device space (the identity matrix set); its device offset
// places it, for a source as for a target.
void DrawPrimitives::setStoredSource(const Stored& stored) {
    cairo_set_source_surface(cr_, stored.surface, 0, 0);
}

// Saves the context, then clips to the stored box and sets its raster as the source, in
// device space; the caller restores.
void DrawPrimitives::beginStored(const Stored& stored) {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, stored.box.x, stored.box.y, stored.box.width, stored.box.height);
    cairo_clip(cr_);
    setStoredSource(stored);
}

// The stored content over its box, at `opacity`, through Cairo: the same pixels a group of
// it gives.
void DrawPrimitives::paintStoredThroughCairo(const Stored& stored, double opacity) {
    touched(stored.box);
    beginStored(stored);
    if (opacity >= 1) {
        // Opaque over its whole box: a copy, the same pixels as blending it.
        cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr_);
    } else {
        cairo_paint_with_alpha(cr_, opacity);
    }
    cairo_restore(cr_);
}

// The stored raster copied into the frame by our own loop where it differs from the frame's
// pixels, which is what Cairo's copy leaves, so that only what changed counts as changed;
// not at all where the frame still holds it from an earlier copy. For a pass asked what
// it changed.
void DrawPrimitives::copyStored(const Stored& stored) {
    const PixelRect area = stored.box.intersected(state_.clip)
                               .intersected({0, 0, canvas_.frame.width(), canvas_.frame.height()});
    if (area.empty()) return;
    const std::vector<PixelRect> parts =
        canvas_.heldRasters ? canvas_.heldRasters->missing(stored.key, area, *canvas_.changes)
                            : std::vector{area};
    if (parts.empty()) return;
    cairo_surface_flush(stored.surface);
    const unsigned char* data = cairo_image_surface_get_data(stored.surface);
    const int stride = cairo_image_surface_get_stride(stored.surface);
    double offsetX = 0, offsetY = 0;  // frame pixel (x, y) is the surface's (x + ox, y + oy)
    cairo_surface_get_device_offset(stored.surface, &offsetX, &offsetY);
    cairo_surface_flush(canvas_.surface);
    for (const PixelRect& part : parts) {
        {
            ChangedRowWriter writer(canvas_.frame, part, canvas_.changes);
            for (int y = part.y; y < part.bottom(); ++y)
                writer.write(y, reinterpret_cast<const std::uint32_t*>(
                                    data + std::ptrdiff_t(y + int(offsetY)) * stride) +
                                    (part.x + int(offsetX)));
        }
        cairo_surface_mark_dirty_rectangle(canvas_.surface, part.x, part.y, part.width,
                                           part.height);
        if (canvas_.heldRasters) canvas_.heldRasters->copied(stored.key, part, *canvas_.changes);
    }
}

// The stored content through a plain mask: the shape filled with the raster, cut to the
// raster's box. The raster is opaque there, so the source operator gives what blending it
// through the shape's coverage gives (up to a level of rounding along the edge), and
// Cairo copies its rows where coverage is full instead of compositing through a mask
// surface. Outside the box the source would be transparent: the cut keeps it off.
void DrawPrimitives::fillShapeWithStored(const Stored& stored, const Layer& mask,
                                         const Affine& maskMatrix) {
    beginStored(stored);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    setMatrix(maskMatrix);
    setRoundedRect(cr_, mask.bounds, mask.cornerRadius);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

// Fills the current path with `color`.
void DrawPrimitives::fillPlain(const Color& color) {
    cairo_set_source_rgba(cr_, color.red, color.green, color.blue, color.alpha);
    cairo_fill(cr_);
}

// Fills the current path (built under `m`, which stays the matrix) with the colour under the
// folded grain. That source lives in device space, set while the matrix is the identity (the
// path keeps its device coordinates).
void DrawPrimitives::fillGrained(const Color& color, const Affine& m) {
    cairo_identity_matrix(cr_);
    double x1, y1, x2, y2;
    cairo_path_extents(cr_, &x1, &y1, &x2, &y2);
    // Cairo's copy depends on the extents it composites, the path's cut by the clip:
    // decided on the layers' clips alone, so that a region comes out as in a frame.
    const PixelRect extents =
        PixelRect::covering({x1, y1, x2, y2}, 1).intersected(state_.layerClip);
    const auto source =
        canvas_.grainedFills.sourceFor(color, *state_.grain, *state_.grainOverlay, extents);
    cairo_set_source(cr_, source.pattern);
    cairo_set_operator(cr_, source.op);
    cairo_fill(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    setMatrix(m);
}

// A box of whole pixels filled with the grained colour by copying rows of its tile
// straight into the frame: what Cairo's fill gives, without its per-row calls. The frame
// must be the target and `state_.clip` exact.
void DrawPrimitives::copyGrained(const Color& color, const std::vector<PixelRect>& rects,
                                 const PixelRect& box) {
    const GrainedTile& tile =
        canvas_.grainedFills.tileFor(color, *state_.grain, *state_.grainOverlay);
    cairo_surface_flush(canvas_.surface);
    for (const PixelRect& r : rects) {
        const PixelRect area = r.intersected(box).intersected(state_.clip);
        if (area.empty()) continue;
        copyTiled(tile, canvas_.frame, area, state_.grain->originX, state_.grain->originY);
        cairo_surface_mark_dirty_rectangle(canvas_.surface, area.x, area.y, area.width,
                                           area.height);
    }
}

// A shape turned off the pixel grid, filled straight into the frame with the grain folded in
// by our own filler (compositor/internal/polygon_fill.h), whose cost follows its rows, not
// Cairo's 15 samples a row. `reach`: the shape's device extent.
void DrawPrimitives::fillTurnedShape(const ShapeLayer& shape, const Affine& m,
                                     const Extent& reach) {
    const PixelRect area = state_.clip.intersected(canvas_.frameBox());
    const PixelRect reached = PixelRect::covering(reach, 1).intersected(area);
    if (reached.empty()) return;
    const std::vector<std::vector<Point>> polygons = devicePolygons(shape, m);
    const GrainedTile& tile =
        canvas_.grainedFills.tileFor(*shape.fillColor, *state_.grain, *state_.grainOverlay);
    cairo_surface_flush(canvas_.surface);
    fillPolygons(polygons, tile, state_.grain->originX, state_.grain->originY, canvas_.frame, area);
    cairo_surface_mark_dirty_rectangle(canvas_.surface, reached.x, reached.y, reached.width,
                                       reached.height);
}

// The image stretched over the bounds, its row 0 at the top.
cairo_pattern_t* DrawPrimitives::contentsPattern(const Layer& layer, const Affine& m) {
    if (!hasArea(layer.bounds)) return nullptr;
    cairo_surface_t* surface = canvas_.images.surfaceFor(layer.contents);
    if (!surface) return nullptr;
    const double iw = layer.contents->width, ih = layer.contents->height;
    const Rect& b = layer.bounds;
    const double texelsPerPointX = iw / b.size.width, texelsPerPointY = ih / b.size.height;

    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_matrix_t toImage;  // layer coordinates -> image pixels
    cairo_matrix_init(&toImage, texelsPerPointX, 0, 0, -texelsPerPointY,
                      -b.minX() * texelsPerPointX, b.maxY() * texelsPerPointY);
    cairo_pattern_set_matrix(pattern, &toImage);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);

    // Device pixels per texel along each image axis decide magnification.
    const double ux = m.xx / texelsPerPointX, uy = m.yx / texelsPerPointX;
    const double vx = m.xy / texelsPerPointY, vy = m.yy / texelsPerPointY;
    const bool magnified = exactHypot(ux, uy) >= 1 - 1e-9 && exactHypot(vx, vy) >= 1 - 1e-9;
    const bool nearest = magnified && layer.magnificationFilter == MagnificationFilter::nearest;
    cairo_pattern_set_filter(pattern, nearest ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
    return pattern;
}

void DrawPrimitives::drawContents(const Layer& layer, const Affine& m) {
    cairo_pattern_t* pattern = contentsPattern(layer, m);
    if (!pattern) return;
    setMatrix(m);
    cairo_set_source(cr_, pattern);
    const Rect& b = layer.bounds;
    cairo_rectangle(cr_, b.minX(), b.minY(), b.size.width, b.size.height);
    cairo_fill(cr_);
    cairo_pattern_destroy(pattern);
}

// One tile at `opacity` through Cairo, clipped to its box.
void DrawPrimitives::paintTile(const Tile& tile, double opacity) {
    cairo_pattern_t* pattern = contentsPattern(*tile.layer, tile.matrix);
    if (!pattern) return;
    const PaintState::Clip outerClip = state_.savedClip();
    cairo_save(cr_);
    clipTo(tile.box);
    setMatrix(tile.matrix);  // the pattern lives in the tile's space
    cairo_set_source(cr_, pattern);
    cairo_paint_with_alpha(cr_, opacity);
    cairo_restore(cr_);
    state_.restoreClip(outerClip);
    cairo_pattern_destroy(pattern);
}

// The tile blended straight into the frame's pixels of `area` by our own loop.
void DrawPrimitives::blendTile(const GreyOverlay& overlay, const Tile& tile,
                               const PixelRect& area) {
    cairo_surface_flush(canvas_.surface);
    overlay.blendInto(canvas_.frame, area, tile.box.x, tile.box.y);
    cairo_surface_mark_dirty_rectangle(canvas_.surface, area.x, area.y, area.width, area.height);
}

// Over `area` of `block`, whose ground is `ground` and whose shapes are filled with `fills`
// (one each): where the frame still holds this block a moment ago, only the bands its shapes'
// edges swept since then.
void DrawPrimitives::composeTurnedArt(const Color& ground, const std::vector<Color>& fills,
                                      std::vector<TurnedShape> shapes, const PixelRect& block,
                                      const PixelRect& area) {
    const FoldableGrain& grain = *state_.grain;
    const GrainedTile groundTile =
        canvas_.grainedFills.tileFor(ground, grain, *state_.grainOverlay);
    for (std::size_t i = 0; i < shapes.size(); ++i)
        shapes[i].tile = canvas_.grainedFills.tileFor(fills[i], grain, *state_.grainOverlay);
    TurnLook look{ground, fills, grain.image.get(), grain.opacity, grain.originX, grain.originY};
    std::optional<MarkedChunks> swept;
    if (canvas_.heldTurns) {
        swept.emplace(area);
        if (!canvas_.heldTurns->markStale(block, area, look, shapes, *canvas_.changes, *swept))
            swept.reset();
    }
    const std::size_t firstAdded = canvas_.changes->added().size();
    cairo_surface_flush(canvas_.surface);
    compositing::composeTurnedArt(groundTile, shapes, grain.originX, grain.originY, canvas_.frame,
                                  area, canvas_.changes, swept ? &*swept : nullptr);
    cairo_surface_mark_dirty_rectangle(canvas_.surface, area.x, area.y, area.width, area.height);
    if (canvas_.heldTurns)
        canvas_.heldTurns->composed(block, area, look, std::move(shapes), firstAdded,
                                    *canvas_.changes);
}

// The shape's outlines in device pixels, flattened as finely as Cairo flattens.
std::vector<std::vector<Point>> DrawPrimitives::devicePolygons(const ShapeLayer& shape,
                                                               const Affine& m) {
    const double scale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
    std::vector<std::vector<Point>> polygons = shape.path.flattened(flatness / scale);
    for (std::vector<Point>& polygon : polygons)
        for (Point& p : polygon) p = m.apply(p);
    return polygons;
}

// The pixels a filled shape may touch.
PixelRect DrawPrimitives::shapeReach(const ShapeLayer& shape, const Affine& m) {
    return PixelRect::covering(shape.path.bounds(m), rasterSpillPixels);
}

}  // namespace orvane::compositing
