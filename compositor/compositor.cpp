#include "compositor/compositor.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "compositor/frame_plan.h"
#include "compositor/internal/backing_store.h"
#include "compositor/internal/cairo_path.h"
#include "compositor/internal/cairo_status.h"
#include "compositor/internal/changed_area.h"
#include "compositor/internal/grain_fold.h"
#include "compositor/internal/held_rasters.h"
#include "compositor/internal/held_turns.h"
#include "compositor/internal/image_cache.h"
#include "compositor/internal/layer_geometry.h"
#include "compositor/internal/occlusion.h"
#include "compositor/internal/overlay_cache.h"
#include "compositor/internal/polygon_fill.h"
#include "compositor/internal/tree_painting.h"
#include "compositor/internal/turned_art.h"
#include "foundation/error.h"
#include "foundation/layer_digest.h"

namespace orvane {

namespace {

using compositing::boundsBox;
using compositing::cairoMatrix;
using compositing::hasArea;
using compositing::interiorPixels;
using compositing::isGrouped;
using compositing::isShown;
using compositing::Occlusion;
using compositing::paintsBackground;

void setMatrix(cairo_t* cr, const Affine& m) {
    const cairo_matrix_t matrix = cairoMatrix(m);
    cairo_set_matrix(cr, &matrix);
}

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

// How far a flattened arc may stray from the arc, in device pixels: Cairo's default.
constexpr double flatness = 0.1;

// Within 1e-6 of a whole pixel: Cairo's 24.8 fixed point turns it into exactly that pixel.
bool isWholePixel(double v) { return std::abs(v - std::round(v)) < 1e-6; }

// What one render pass draws with.
struct Canvas {
    cairo_t* cr;
    cairo_surface_t* surface;  // over `frame`'s pixels
    Frame& frame;
    compositing::ImageCache& images;
    compositing::OverlayCache& overlays;
    compositing::GrainedFills& grainedFills;
    compositing::BackingStores* stores = nullptr;  // null: draw everything
    // A target's own way with some faded layers; null draws every one through a group.
    compositing::FadedLayerPainter* fadedLayers = nullptr;
    // Told what the pass changes in the frame; null when nobody asks.
    compositing::ChangedArea* changes = nullptr;
    // What turning blocks and stored rasters left in the frame; null unless changes are told.
    compositing::HeldTurns* heldTurns = nullptr;
    compositing::HeldRasters* heldRasters = nullptr;
};

// One render pass over one tree.
class Painter {
  public:
    // `occlusion` is null when shortcuts are off.
    Painter(const Canvas& canvas, const FramePlan& plan, bool shortcuts, const Occlusion* occlusion)
        : cr_(canvas.cr),
          canvas_(canvas),
          images_(canvas.images),
          plan_(plan),
          time_(plan.time()),
          shortcuts_(shortcuts),
          occlusion_(occlusion) {}

    // Leaves `grain` out and fills every colour beneath it with the grain blended in
    // (compositor/internal/grain_fold.h). `overlay` must outlive the pass.
    void foldGrain(const compositing::FoldableGrain& grain, const GreyOverlay& overlay) {
        grain_ = grain;
        grainOverlay_ = &overlay;
    }

    // The planned tree.
    void drawTree(PixelRect clip) {
        clip_ = clip;
        clipIsExact_ = true;
        layerClip_ = {0, 0, canvas_.frame.width(), canvas_.frame.height()};
        if (!plan_.empty()) draw(0);
    }

    // What a group of the layer would hold: its background, contents, path and sublayers,
    // clipped as asked; `clip` is the context's own clip, a box of whole pixels.
    void drawContentOnly(int item, PixelRect clip) {
        clip_ = clip;
        clipIsExact_ = true;
        layerClip_ = {0, 0, canvas_.frame.width(), canvas_.frame.height()};
        groupDepth_ = 1;  // a surface of its own: nothing is written to the frame directly
        drawContent(item);
    }

    // True when the root alone paints every pixel of `clip` opaquely, so the clear under it
    // cannot show.
    bool coversOpaquely(PixelRect clip) const {
        if (!shortcuts_ || plan_.empty()) return false;
        const Layer& root = *plan_[0].layer;
        if (root.opacity < 1 || root.mask || root.cornerRadius > 0) return false;
        if (!root.backgroundColor || root.backgroundColor->alpha < 1) return false;
        const Affine& m = plan_[0].matrix;
        if (!plan_[0].upright || !hasArea(root.bounds)) return false;
        const Extent box = boundsBox(m, root.bounds);
        return box.minX <= clip.x && box.minY <= clip.y && clip.right() <= box.maxX &&
               clip.bottom() <= box.maxY;
    }

  private:
    cairo_t* cr_;
    const Canvas& canvas_;
    compositing::ImageCache& images_;
    const FramePlan& plan_;
    double time_;
    bool shortcuts_;
    const Occlusion* occlusion_;
    // Bounding box of the current clip; exactly the clip when every clip so far was a box of
    // whole pixels.
    PixelRect clip_;
    bool clipIsExact_ = true;
    // A box holding the clips the layers set, whatever the region redrawn, for decisions that
    // must not depend on the region.
    PixelRect layerClip_;
    // Groups pushed; at 0 Cairo draws straight into the frame.
    int groupDepth_ = 0;
    // The grain folded into the fills, if it is; masks being drawn (their colours only give
    // alpha, so they stay plain).
    std::optional<compositing::FoldableGrain> grain_;
    const GreyOverlay* grainOverlay_ = nullptr;
    int maskDepth_ = 0;

    // A layer's content as its backing store keeps it (compositor/internal/backing_store.h).
    struct Stored {
        cairo_surface_t* surface;
        PixelRect box;
        std::uint64_t key;  // the content's digest
    };

    struct ClipState {
        PixelRect box;
        bool exact;
        PixelRect layerBox;
    };
    ClipState clipState() const { return {clip_, clipIsExact_, layerClip_}; }
    void restoreClipState(const ClipState& state) {
        clip_ = state.box;
        clipIsExact_ = state.exact;
        layerClip_ = state.layerBox;
    }

    // True when opaque layers painted after the item's whole subtree hide all of `reach`.
    bool hiddenLater(int item, const PixelRect& reach) const {
        if (!occlusion_) return false;
        const std::optional<Occlusion::Span> span = occlusion_->spanOf(item);
        return span && occlusion_->visiblePart(reach, span->afterLast).empty();
    }

    void draw(int item) {
        const Layer& layer = *plan_[item].layer;
        if (grain_ && &layer == grain_->layer) return;
        const Affine& m = plan_[item].matrix;

        const bool grouped = plan_[item].isGroup;
        // Culling is cheap only where the extent does not need the whole subtree; elsewhere
        // the sublayers cull themselves. Groups are sized to the extent: Cairo allocates them
        // as large as the clip.
        std::optional<PixelRect> reach;
        if (shortcuts_ && (grouped || isSelfContained(layer))) {
            reach = PixelRect::covering(plan_.extentOf(item), rasterSpillPixels).intersected(clip_);
            if (reach->empty() || hiddenLater(item, *reach)) return;
        }
        const std::optional<Stored> stored = storedRaster(item);
        if (!grouped) {
            if (stored)
                paintStored(*stored, 1);
            else
                drawContent(item);
            return;
        }

        const ClipState outerClip = clipState();
        cairo_save(cr_);
        if (reach && !reach->contains(outerClip.box)) clipTo(*reach);
        // What the group holds lands inside the clip, and inside the layer's box when it clips
        // to it (Cairo's coverage is nil past a clip's pixels).
        touched(layer.masksToBounds ? PixelRect::covering(boundsBox(m, layer.bounds), 0) : clip_);

        if (!layer.mask && stored) {
            paintStored(*stored, layer.opacity);
        } else if (!layer.mask && shortcuts_ && fadeTilesDirectly(item)) {
            // Done without a group.
        } else if (!layer.mask && canvas_.fadedLayers &&
                   canvas_.fadedLayers->paintFaded(cr_, layer, m, time_)) {
            // The target drew it its own way.
        } else if (!layer.mask) {
            pushGroup(CAIRO_CONTENT_COLOR_ALPHA);
            drawContent(item);
            cairo_pop_group_to_source(cr_);
            --groupDepth_;
            cairo_paint_with_alpha(cr_, layer.opacity);
        } else {
            drawMasked(item, stored);
        }
        cairo_restore(cr_);
        restoreClipState(outerClip);
    }

    void pushGroup(cairo_content_t content) {
        cairo_push_group_with_content(cr_, content);
        ++groupDepth_;
    }
    cairo_pattern_t* popGroup() {
        --groupDepth_;
        return cairo_pop_group(cr_);
    }

    // The layer through its mask: only the mask's alpha counts, over the layer's whole drawing
    // including its background; then the layer's opacity.
    void drawMasked(int item, const std::optional<Stored>& stored) {
        const Layer& layer = *plan_[item].layer;
        const int mask = plan_[item].mask;
        // A mask whose matrix cannot show hides everything; one at opacity 0 leaves an empty
        // alpha group.
        if (mask < 0 && isShown(*layer.mask)) return;

        if (stored && layer.opacity >= 1 && clipIsExact_ && isPlainShape(*layer.mask)) {
            fillShapeWithStored(*stored, *layer.mask, plan_[mask].matrix);
            return;
        }

        cairo_pattern_t* content = nullptr;
        if (!stored) {
            pushGroup(CAIRO_CONTENT_COLOR_ALPHA);
            drawContent(item);
            content = popGroup();
        }

        pushGroup(CAIRO_CONTENT_ALPHA);
        ++maskDepth_;
        if (mask >= 0) draw(mask);
        --maskDepth_;
        cairo_pattern_t* alpha = popGroup();

        const bool faded = layer.opacity < 1;
        if (faded) pushGroup(CAIRO_CONTENT_COLOR_ALPHA);
        if (stored) {
            // In device space: a source keeps the user space it was set in, the mask takes
            // the one it is used in.
            cairo_matrix_t matrix;
            cairo_get_matrix(cr_, &matrix);
            cairo_identity_matrix(cr_);
            setStoredSource(*stored);
            cairo_set_matrix(cr_, &matrix);
        } else {
            cairo_set_source(cr_, content);
        }
        cairo_mask(cr_, alpha);
        if (faded) {
            cairo_pattern_t* group = popGroup();
            cairo_set_source(cr_, group);
            cairo_pattern_destroy(group);
            cairo_paint_with_alpha(cr_, layer.opacity);
        }
        cairo_pattern_destroy(alpha);
        if (content) cairo_pattern_destroy(content);
    }

    // A mask that is one opaque box or rounded box and nothing else: its alpha is exactly
    // the coverage of that shape.
    static bool isPlainShape(const Layer& mask) {
        return isShown(mask) && mask.opacity >= 1 && !mask.mask && mask.sublayers().empty() &&
               !mask.contents && !mask.asShapeLayer() && mask.backgroundColor &&
               mask.backgroundColor->alpha >= 1 && hasArea(mask.bounds);
    }

    // The stored content through a plain mask: the shape filled with the raster, cut to the
    // raster's box. The raster is opaque there, so the source operator gives what blending it
    // through the shape's coverage gives (up to a level of rounding along the edge), and
    // Cairo copies its rows where coverage is full instead of compositing through a mask
    // surface. Outside the box the source would be transparent: the cut keeps it off.
    void fillShapeWithStored(const Stored& stored, const Layer& mask, const Affine& maskMatrix) {
        beginStored(stored);
        cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
        setMatrix(cr_, maskMatrix);
        compositing::setRoundedRect(cr_, mask.bounds, mask.cornerRadius);
        cairo_fill(cr_);
        cairo_restore(cr_);
    }

    // The stored raster of the layer's content, when a copy of it is exactly what drawing it
    // would give and it was drawn unchanged in an earlier frame; none otherwise.
    std::optional<Stored> storedRaster(int item) {
        const Layer& layer = *plan_[item].layer;
        const Affine& m = plan_[item].matrix;
        if (!canvas_.stores || maskDepth_ > 0 || !layer.masksToBounds || layer.cornerRadius > 0 ||
            layer.contents || layer.asShapeLayer() || !layer.backgroundColor ||
            layer.backgroundColor->alpha < 1)
            return std::nullopt;
        const PixelRect inside = interiorPixels(m, layer.bounds);
        if (inside.empty() || inside != PixelRect::covering(boundsBox(m, layer.bounds), 0))
            return std::nullopt;
        const PixelRect box =
            inside.intersected({0, 0, canvas_.frame.width(), canvas_.frame.height()});
        LayerDigest digest;
        if (box.empty() || !digestContent(layer, m, digest)) return std::nullopt;
        cairo_surface_t* surface =
            canvas_.stores->rasterFor(&layer, digest.value, box, [&](cairo_t* cr) {
                const Canvas canvas{cr,
                                    canvas_.surface,
                                    canvas_.frame,
                                    canvas_.images,
                                    canvas_.overlays,
                                    canvas_.grainedFills};
                Painter painter(canvas, plan_, shortcuts_, nullptr);
                if (grain_) painter.foldGrain(*grain_, *grainOverlay_);
                painter.drawContentOnly(item, box);
            });
        if (!surface) return std::nullopt;
        return Stored{surface, box, digest.value};
    }

    // What decides the layer's content at this time and place; false when the subtree shows
    // images, which are left to the direct path.
    bool digestContent(const Layer& layer, const Affine& m, LayerDigest& digest) const {
        if (sublayersShowImages(layer)) return false;
        digest.add(m);
        digest.add(layer.bounds);
        digest.add(layer.backgroundColor);
        // The grain folded into the fills, or none.
        digest.add(grain_ ? grain_->image.get() : nullptr);
        if (grain_) {
            digest.add(grain_->opacity);
            digest.add(std::uint64_t(std::int64_t(grain_->originX)));
            digest.add(std::uint64_t(std::int64_t(grain_->originY)));
        }
        for (const LayerRef& child : layer.sublayers()) {
            digest.add(child.get());
            digestLayer(*child, time_, digest, true);
        }
        return true;
    }
    static bool showsImages(const Layer& layer) {
        return layer.contents || (layer.mask && showsImages(*layer.mask)) ||
               sublayersShowImages(layer);
    }
    // Last sublayers first: a tree's images (the grain over the root) come last, so the
    // root is turned down without walking every block.
    static bool sublayersShowImages(const Layer& layer) {
        const std::vector<LayerRef>& children = layer.sublayers();
        return std::any_of(children.rbegin(), children.rend(),
                           [](const LayerRef& child) { return showsImages(*child); });
    }

    // The raster as the source, in device space (the identity matrix set); its device offset
    // places it, for a source as for a target.
    void setStoredSource(const Stored& stored) {
        cairo_set_source_surface(cr_, stored.surface, 0, 0);
    }

    // Saves the context, then clips to the stored box and sets its raster as the source, in
    // device space; the caller restores.
    void beginStored(const Stored& stored) {
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        cairo_new_path(cr_);
        cairo_rectangle(cr_, stored.box.x, stored.box.y, stored.box.width, stored.box.height);
        cairo_clip(cr_);
        setStoredSource(stored);
    }

    // The stored content over its box, at `opacity`: the same pixels a group of it gives.
    void paintStored(const Stored& stored, double opacity) {
        if (canvas_.changes && opacity >= 1 && groupDepth_ == 0 && clipIsExact_) {
            copyStored(stored);
            return;
        }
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
    void copyStored(const Stored& stored) {
        const PixelRect area = stored.box.intersected(clip_).intersected(
            {0, 0, canvas_.frame.width(), canvas_.frame.height()});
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
                compositing::ChangedRowWriter writer(canvas_.frame, part, canvas_.changes);
                for (int y = part.y; y < part.bottom(); ++y)
                    writer.write(y, reinterpret_cast<const std::uint32_t*>(
                                        data + std::ptrdiff_t(y + int(offsetY)) * stride) +
                                        (part.x + int(offsetX)));
            }
            cairo_surface_mark_dirty_rectangle(canvas_.surface, part.x, part.y, part.width,
                                               part.height);
            if (canvas_.heldRasters)
                canvas_.heldRasters->copied(stored.key, part, *canvas_.changes);
        }
    }

    // Background, contents, path and sublayers, clipped to the bounds when asked.
    void drawContent(int item) {
        const Layer& layer = *plan_[item].layer;
        const Affine& m = plan_[item].matrix;
        if (drawTurnedArt(item)) return;
        setMatrix(cr_, m);
        if (plan_[item].drawsBackground) drawBackground(item);

        const ClipState outerClip = clipState();
        if (layer.masksToBounds) {
            if (!hasArea(layer.bounds)) return;
            cairo_save(cr_);
            compositing::setRoundedRect(cr_, layer.bounds, layer.cornerRadius);
            cairo_clip(cr_);
            // A box on whole pixels clips exactly to them.
            const PixelRect inside = interiorPixels(m, layer.bounds);
            const PixelRect touched = PixelRect::covering(boundsBox(m, layer.bounds), 0);
            const bool exact = layer.cornerRadius <= 0 && !inside.empty() && inside == touched;
            const PixelRect box =
                exact ? inside : PixelRect::covering(boundsBox(m, layer.bounds), rasterSpillPixels);
            clip_ = clip_.intersected(box);
            layerClip_ = layerClip_.intersected(box);
            clipIsExact_ = clipIsExact_ && exact;
        }

        if (layer.contents) {
            touched(PixelRect::covering(boundsBox(m, layer.bounds), rasterSpillPixels));
            drawContents(layer, m);
        }
        if (const ShapeLayer* shape = filledShape(layer)) touched(shapeReach(*shape, m));
        if (const ShapeLayer* shape = filledShape(layer); shape && !fillTurned(*shape, m)) {
            setMatrix(cr_, m);
            if (compositing::setPath(cr_, shape->path)) {
                cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
                fillPath(*shape->fillColor, m);
            }
        }
        for (int child = item + 1; child < plan_.sublayersEnd(item); child = plan_[child].end)
            draw(child);

        if (layer.masksToBounds) {
            cairo_restore(cr_);
            restoreClipState(outerClip);
        }
    }

    // The background, leaving out the pixels an opaque layer painted later will cover anyway
    // (the paper under the blocks). Only a box on whole pixels is cut: Cairo rasterises a
    // clipped fill with soft edges differently from an unclipped one (a few levels along the
    // edges), so any other background is drawn whole unless it is hidden entirely. Expects the
    // layer's matrix set.
    void drawBackground(int item) {
        const Layer& layer = *plan_[item].layer;
        const Affine& m = plan_[item].matrix;
        const PixelRect inside = interiorPixels(m, layer.bounds);
        const bool onWholePixels = layer.cornerRadius <= 0 && plan_[item].onWholePixels;
        std::vector<PixelRect> visible;
        bool cut = false;
        const std::optional<Occlusion::Span> span =
            occlusion_ ? occlusion_->spanOf(item) : std::nullopt;
        if (span) {
            const PixelRect area =
                PixelRect::covering(boundsBox(m, layer.bounds), rasterSpillPixels)
                    .intersected(clip_);
            visible = occlusion_->visiblePart(area, span->first + 1);
            if (visible.empty()) return;
            cut = onWholePixels && !(visible.size() == 1 && visible.front() == area);
            for (const PixelRect& r : visible)
                touched(r.intersected(PixelRect::covering(boundsBox(m, layer.bounds), 0)));
        } else {
            touched(PixelRect::covering(boundsBox(m, layer.bounds), 0));
        }
        if (onWholePixels && grain_ && maskDepth_ == 0 && groupDepth_ == 0 && clipIsExact_) {
            copyGrained(*layer.backgroundColor, span ? visible : std::vector{clip_}, inside);
            return;
        }
        if (cut) {
            cairo_save(cr_);
            cairo_identity_matrix(cr_);
            cairo_new_path(cr_);
            for (const PixelRect& r : visible) cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
            cairo_clip(cr_);
            setMatrix(cr_, m);
        }
        compositing::setRoundedRect(cr_, layer.bounds, layer.cornerRadius);
        fillPath(*layer.backgroundColor, m);
        if (cut) cairo_restore(cr_);
    }

    // A shape turned off the pixel grid, going straight into the frame with the grain folded
    // in: filled by our own filler (compositor/internal/polygon_fill.h), whose cost follows its
    // rows, not Cairo's 15 samples a row. Upright and quarter-turned shapes stay Cairo's, so
    // still pictures and stored rasters keep their pixels. False when it is not such a shape.
    bool fillTurned(const ShapeLayer& shape, const Affine& m) {
        const std::optional<Extent> reach = ownFilledReach(shape, m);
        if (!reach) return false;
        const PixelRect area =
            clip_.intersected({0, 0, canvas_.frame.width(), canvas_.frame.height()});
        const PixelRect reached = PixelRect::covering(*reach, 1).intersected(area);
        if (reached.empty()) return true;
        const std::vector<std::vector<Point>> polygons = devicePolygons(shape, m);
        const compositing::GrainedTile& tile =
            canvas_.grainedFills.tileFor(*shape.fillColor, *grain_, *grainOverlay_);
        cairo_surface_flush(canvas_.surface);
        compositing::fillPolygons(polygons, tile, grain_->originX, grain_->originY, canvas_.frame,
                                  area);
        cairo_surface_mark_dirty_rectangle(canvas_.surface, reached.x, reached.y, reached.width,
                                           reached.height);
        return true;
    }

    // The device extent of a shape our own filler draws, or none for a shape Cairo keeps.
    std::optional<Extent> ownFilledReach(const ShapeLayer& shape, const Affine& m) const {
        if (!grain_ || maskDepth_ > 0 || groupDepth_ > 0 || !clipIsExact_ ||
            shape.fillColor->alpha < 1 || !isTurned(m))
            return std::nullopt;
        const double scale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
        if (!(scale > 0) || !std::isfinite(scale)) return std::nullopt;
        // Far outside any frame Cairo's fixed point clamps, and flattening would take
        // countless points: Cairo keeps those.
        const Extent reach = shape.path.bounds(m);
        constexpr double far = 1 << 24;
        if (!(reach.minX > -far && reach.minY > -far && reach.maxX < far && reach.maxY < far))
            return std::nullopt;
        return reach;
    }

    // The shape's outlines in device pixels, flattened as finely as Cairo flattens.
    static std::vector<std::vector<Point>> devicePolygons(const ShapeLayer& shape,
                                                          const Affine& m) {
        const double scale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
        std::vector<std::vector<Point>> polygons = shape.path.flattened(flatness / scale);
        for (std::vector<Point>& polygon : polygons)
            for (Point& p : polygon) p = m.apply(p);
        return polygons;
    }

    // A block whose art is turning, drawn a row at a time (compositor/internal/turned_art.h),
    // when the pass is asked what it changed: it clips to its bounds on whole pixels and paints
    // an opaque ground that nothing painted later cuts into, and under it are only plain
    // layers holding filled shapes that our own filler draws. The same pixels as drawing it
    // layer by layer (which is a little cheaper when nothing needs comparing). False, drawing
    // nothing, for any other layer.
    bool drawTurnedArt(int item) {
        const Layer& layer = *plan_[item].layer;
        const Affine& m = plan_[item].matrix;
        if (!canvas_.changes || !grain_ || maskDepth_ > 0 || groupDepth_ > 0 || !clipIsExact_)
            return false;
        if (!layer.masksToBounds || layer.mask || layer.cornerRadius > 0 || layer.contents ||
            layer.asShapeLayer() || !paintsBackground(layer) || layer.backgroundColor->alpha < 1)
            return false;
        const PixelRect inside = interiorPixels(m, layer.bounds);
        if (inside.empty() || inside != PixelRect::covering(boundsBox(m, layer.bounds), 0))
            return false;
        // Nothing painted later covers any of the ground drawn here.
        const PixelRect block =
            inside.intersected({0, 0, canvas_.frame.width(), canvas_.frame.height()});
        const PixelRect area = clip_.intersected(block);
        if (const std::optional<Occlusion::Span> span =
                occlusion_ ? occlusion_->spanOf(item) : std::nullopt) {
            const std::vector<PixelRect> visible = occlusion_->visiblePart(area, span->first + 1);
            if (!area.empty() && !(visible.size() == 1 && visible.front() == area)) return false;
        }

        std::vector<compositing::TurnedShape> shapes;
        std::vector<const Color*> fills;  // each shape's
        std::vector<Color> colors{*layer.backgroundColor};
        int artCursor = item + 1;
        for (const LayerRef& child : layer.sublayers()) {
            const Layer& art = *child;
            if (!isShown(art)) continue;
            if (isGrouped(art) || art.masksToBounds || art.contents || paintsBackground(art) ||
                art.asShapeLayer())
                return false;
            const FramePlan::Item* artItem =
                plan_.sublayerAt(artCursor, plan_.sublayersEnd(item), art);
            if (!artItem) continue;
            const int artIndex = plan_.indexOf(*artItem);
            int leafCursor = artIndex + 1;
            for (const LayerRef& grandchild : art.sublayers()) {
                const Layer& leaf = *grandchild;
                if (!isShown(leaf)) continue;
                const ShapeLayer* shape = filledShape(leaf);
                if (!shape || isGrouped(leaf) || leaf.masksToBounds || leaf.contents ||
                    paintsBackground(leaf) || !leaf.sublayers().empty())
                    return false;
                const FramePlan::Item* leafItem =
                    plan_.sublayerAt(leafCursor, plan_.sublayersEnd(artIndex), leaf);
                if (!leafItem) continue;
                const Affine* shapeMatrix = &leafItem->matrix;
                const std::optional<Extent> reach = ownFilledReach(*shape, *shapeMatrix);
                if (!reach) return false;
                // Shapes that reach the block, not just the area: the block is remembered
                // whole (compositor/internal/held_turns.h).
                if (PixelRect::covering(*reach, 1).intersected(block).empty()) continue;
                shapes.push_back({devicePolygons(*shape, *shapeMatrix), {}});
                fills.push_back(&*shape->fillColor);
                if (std::find(colors.begin(), colors.end(), *shape->fillColor) == colors.end())
                    colors.push_back(*shape->fillColor);
            }
        }
        // At rest (nothing turned) Cairo draws it; every tile must stay in the cache at once.
        if (shapes.empty() || colors.size() > compositing::GrainedFills::capacity) return false;
        if (area.empty()) return true;

        const compositing::GrainedTile ground =
            canvas_.grainedFills.tileFor(*layer.backgroundColor, *grain_, *grainOverlay_);
        for (std::size_t i = 0; i < shapes.size(); ++i)
            shapes[i].tile = canvas_.grainedFills.tileFor(*fills[i], *grain_, *grainOverlay_);
        // Where the frame still holds this block a moment ago, only the bands its shapes'
        // edges swept since then.
        compositing::TurnLook look{*layer.backgroundColor, {},
                                   grain_->image.get(),    grain_->opacity,
                                   grain_->originX,        grain_->originY};
        for (const Color* fill : fills) look.fills.push_back(*fill);
        std::optional<compositing::MarkedChunks> swept;
        if (canvas_.heldTurns) {
            swept.emplace(area);
            if (!canvas_.heldTurns->markStale(block, area, look, shapes, *canvas_.changes, *swept))
                swept.reset();
        }
        const std::size_t firstAdded = canvas_.changes->added().size();
        cairo_surface_flush(canvas_.surface);
        compositing::composeTurnedArt(ground, shapes, grain_->originX, grain_->originY,
                                      canvas_.frame, area, canvas_.changes,
                                      swept ? &*swept : nullptr);
        cairo_surface_mark_dirty_rectangle(canvas_.surface, area.x, area.y, area.width,
                                           area.height);
        if (canvas_.heldTurns)
            canvas_.heldTurns->composed(block, area, look, std::move(shapes), firstAdded,
                                        *canvas_.changes);
        return true;
    }

    // The pixels a filled shape may touch.
    static PixelRect shapeReach(const ShapeLayer& shape, const Affine& m) {
        return PixelRect::covering(shape.path.bounds(m), rasterSpillPixels);
    }

    // Drawing straight into the frame that may change any pixel of `box` within the clip.
    void touched(const PixelRect& box) {
        if (canvas_.changes && groupDepth_ == 0 && maskDepth_ == 0)
            canvas_.changes->add(box.intersected(clip_));
    }

    // A box of whole pixels filled with the grained colour by copying rows of its tile
    // straight into the frame: what Cairo's fill gives, without its per-row calls. The frame
    // must be the target and `clip_` exact.
    void copyGrained(const Color& color, const std::vector<PixelRect>& rects,
                     const PixelRect& box) {
        const compositing::GrainedTile& tile =
            canvas_.grainedFills.tileFor(color, *grain_, *grainOverlay_);
        cairo_surface_flush(canvas_.surface);
        for (const PixelRect& r : rects) {
            const PixelRect area = r.intersected(box).intersected(clip_);
            if (area.empty()) continue;
            compositing::copyTiled(tile, canvas_.frame, area, grain_->originX, grain_->originY);
            cairo_surface_mark_dirty_rectangle(canvas_.surface, area.x, area.y, area.width,
                                               area.height);
        }
    }

    // Fills the current path (built under `m`, which stays the matrix) with `color`, or with
    // the colour under the folded grain. That source lives in device space, set while the
    // matrix is the identity (the path keeps its device coordinates).
    void fillPath(const Color& color, const Affine& m) {
        if (grain_ && maskDepth_ == 0) {
            cairo_identity_matrix(cr_);
            double x1, y1, x2, y2;
            cairo_path_extents(cr_, &x1, &y1, &x2, &y2);
            // Cairo's copy depends on the extents it composites, the path's cut by the clip:
            // decided on the layers' clips alone, so that a region comes out as in a frame.
            const PixelRect extents =
                PixelRect::covering({x1, y1, x2, y2}, 1).intersected(layerClip_);
            const auto source =
                canvas_.grainedFills.sourceFor(color, *grain_, *grainOverlay_, extents);
            cairo_set_source(cr_, source.pattern);
            cairo_set_operator(cr_, source.op);
            cairo_fill(cr_);
            cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
            setMatrix(cr_, m);
            return;
        }
        cairo_set_source_rgba(cr_, color.red, color.green, color.blue, color.alpha);
        cairo_fill(cr_);
    }

    // The image stretched over the bounds, its row 0 at the top.
    cairo_pattern_t* contentsPattern(const Layer& layer, const Affine& m) {
        if (!hasArea(layer.bounds)) return nullptr;
        cairo_surface_t* surface = images_.surfaceFor(layer.contents);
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
        const bool magnified = std::hypot(ux, uy) >= 1 - 1e-9 && std::hypot(vx, vy) >= 1 - 1e-9;
        const bool nearest = magnified && layer.magnificationFilter == MagnificationFilter::nearest;
        cairo_pattern_set_filter(pattern, nearest ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
        return pattern;
    }

    void drawContents(const Layer& layer, const Affine& m) {
        cairo_pattern_t* pattern = contentsPattern(layer, m);
        if (!pattern) return;
        setMatrix(cr_, m);
        cairo_set_source(cr_, pattern);
        const Rect& b = layer.bounds;
        cairo_rectangle(cr_, b.minX(), b.minY(), b.size.width, b.size.height);
        cairo_fill(cr_);
        cairo_pattern_destroy(pattern);
    }

    // A faded layer that only holds contents tiles, each on whole device pixels and none
    // overlapping another, looks the same painted tile by tile at the layer's opacity as
    // through a group: every pixel receives at most one tile at full coverage, and the group's
    // transparent rest leaves the frame unchanged. This is the grain over the whole screen.
    // A faded layer that is itself one such tile (contents only) is the case of one tile.
    struct Tile {
        const Layer* layer;
        Affine matrix;
        PixelRect box;
    };
    bool fadeTilesDirectly(int item) {
        const Layer& layer = *plan_[item].layer;
        const Affine& m = plan_[item].matrix;
        if (layer.masksToBounds || paintsBackground(layer) || filledShape(layer)) return false;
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
            if (!layer.sublayers().empty() || !addTile(layer, m)) return false;
        } else {
            tiles.reserve(layer.sublayers().size());
            int cursor = item + 1;
            for (const LayerRef& child : layer.sublayers()) {
                const Layer& c = *child;
                if (!c.sublayers().empty() || c.mask || c.opacity != 1 || paintsBackground(c) ||
                    c.asShapeLayer())
                    return false;
                const FramePlan::Item* tile = plan_.sublayerAt(cursor, plan_.sublayersEnd(item), c);
                if (tile && !addTile(c, tile->matrix)) return false;
            }
        }
        const ClipState outerClip = clipState();
        for (const Tile& tile : tiles) {
            const PixelRect area = tile.box.intersected(clip_);
            if (area.empty() || blendDirectly(tile, layer.opacity, area)) continue;
            cairo_pattern_t* pattern = contentsPattern(*tile.layer, tile.matrix);
            if (!pattern) continue;
            cairo_save(cr_);
            clipTo(tile.box);
            setMatrix(cr_, tile.matrix);  // the pattern lives in the tile's space
            cairo_set_source(cr_, pattern);
            cairo_paint_with_alpha(cr_, layer.opacity);
            cairo_restore(cr_);
            restoreClipState(outerClip);
            cairo_pattern_destroy(pattern);
        }
        return true;
    }

    // The tile blended straight into the frame's pixels by our own loop, when that is exactly
    // what Cairo would do: one texel per pixel on whole pixels, upright, nearest filter, the
    // frame itself as the target and a clip that is exactly `clip_`.
    bool blendDirectly(const Tile& tile, double opacity, const PixelRect& area) {
        if (groupDepth_ > 0 || !clipIsExact_) return false;
        const Layer& layer = *tile.layer;
        if (layer.magnificationFilter != MagnificationFilter::nearest) return false;
        if (tile.matrix.xx <= 0 || tile.matrix.yy >= 0 || tile.box.width != layer.contents->width ||
            tile.box.height != layer.contents->height)
            return false;
        const GreyOverlay* overlay = canvas_.overlays.overlayFor(layer.contents, opacity);
        if (!overlay) return false;
        cairo_surface_flush(canvas_.surface);
        overlay->blendInto(canvas_.frame, area, tile.box.x, tile.box.y);
        cairo_surface_mark_dirty_rectangle(canvas_.surface, area.x, area.y, area.width,
                                           area.height);
        return true;
    }

    // Intersects the clip with a box of whole pixels (a cheap region clip in Cairo).
    void clipTo(const PixelRect& box) {
        cairo_identity_matrix(cr_);
        cairo_new_path(cr_);
        cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
        cairo_clip(cr_);
        clip_ = clip_.intersected(box);
    }
};

}  // namespace

void compositing::paintTreeLiterally(cairo_t* cr, const Layer& root, double time,
                                     const Affine& device, PixelRect page, ImageCache& images,
                                     FadedLayerPainter* fadedLayers) {
    // The frame and the overlays serve only the raster shortcuts, which stay off here.
    Frame noFrame;
    OverlayCache noOverlays;
    GrainedFills noGrainedFills;
    const Canvas canvas{cr,         cairo_get_target(cr), noFrame, images,
                        noOverlays, noGrainedFills,       nullptr, fadedLayers};
    const FramePlan plan(root, device, time);
    Painter painter(canvas, plan, false, nullptr);
    painter.drawTree(page);
}

struct Compositor::Impl {
    cairo_surface_t* target = nullptr;
    const void* targetData = nullptr;
    compositing::ImageCache images;
    compositing::OverlayCache overlays;
    compositing::GrainedFills grainedFills;
    compositing::BackingStores stores;
    compositing::HeldTurns heldTurns;
    compositing::HeldRasters heldRasters;
    FramePlan plan;  // kept for its memory, for renders given a tree

    ~Impl() { cairo_surface_destroy(target); }

    // The surface over the frame's pixels, remade if the frame was replaced.
    cairo_surface_t* surfaceOver(Frame& frame) {
        if (target && targetData == frame.data() &&
            cairo_image_surface_get_width(target) == frame.width() &&
            cairo_image_surface_get_height(target) == frame.height())
            return target;
        cairo_surface_destroy(target);
        heldTurns.clear();  // other pixels
        heldRasters.clear();
        target = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(frame.data()),
                                                     CAIRO_FORMAT_ARGB32, frame.width(),
                                                     frame.height(), frame.strideBytes());
        targetData = frame.data();
        return target;
    }
};

Compositor::Compositor(int widthPixels, int heightPixels, double scale)
    : Compositor(Frame(widthPixels, heightPixels), scale) {}

Compositor::Compositor(Frame frame, double scale)
    : frame_(std::move(frame)), scale_(scale), impl_(std::make_unique<Impl>()) {
    if (!(std::isfinite(scale) && scale > 0))
        throw InvalidInput("compositor scale must be finite and positive");
}

Compositor::~Compositor() = default;

std::int64_t Compositor::backingStorePixels() const { return impl_->stores.pixels(); }

void Compositor::render(const Layer& root, double time, std::optional<PixelRect> region) {
    const PixelRect clip = region.value_or(PixelRect{0, 0, frame_.width(), frame_.height()});
    render(root, time, std::span(&clip, 1));
}

Affine Compositor::device() const {
    // Points with y up to device pixels with y down, origin at the lower left.
    return {scale_, 0, 0, -scale_, 0, double(frame_.height())};
}

void Compositor::plan(FramePlan& plan, const Layer& root, double time) const {
    plan.build(root, device(), time);
}

bool Compositor::render(const Layer& root, double time, std::span<const PixelRect> regions,
                        const std::function<bool()>& stop, std::vector<PixelRect>* changed) {
    if (!reachesFrame(regions)) {  // nothing to draw: no need to walk the tree
        if (changed) changed->clear();
        return true;
    }
    plan(impl_->plan, root, time);
    return render(impl_->plan, regions, stop, changed);
}

bool Compositor::reachesFrame(std::span<const PixelRect> regions) const {
    const PixelRect wholeFrame{0, 0, frame_.width(), frame_.height()};
    return std::any_of(regions.begin(), regions.end(),
                       [&](const PixelRect& r) { return !r.intersected(wholeFrame).empty(); });
}

bool Compositor::render(const FramePlan& plan, std::span<const PixelRect> regions,
                        const std::function<bool()>& stop, std::vector<PixelRect>* changed) {
    if (changed) changed->clear();
    const double time = plan.time();
    // 1. The pixels to redraw.
    const PixelRect wholeFrame{0, 0, frame_.width(), frame_.height()};
    if (!reachesFrame(regions)) return true;

    // 2. A context over the frame.
    impl_->images.dropUnused();
    impl_->overlays.dropUnused();
    impl_->grainedFills.dropUnused();
    cairo_surface_t* surface = impl_->surfaceOver(frame_);
    compositing::throwIfFailed(cairo_surface_status(surface), "compositor");
    cairo_surface_mark_dirty(surface);  // callers may have written to the frame
    // Destroyed however the pass ends: a cache may throw midway when out of memory.
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> context(cairo_create(surface),
                                                               &cairo_destroy);
    cairo_t* cr = context.get();
    compositing::throwIfFailed(cairo_status(cr), "compositor");

    // 3. What depends on the frame alone is worked out once for all the regions, from the
    // plan: what hides what, the grain's fold (decided on the whole frame, so that a region
    // comes out as in a full frame), the backing stores' frame.
    std::optional<Occlusion> occlusion;
    if (shortcuts_) occlusion.emplace(plan);
    const bool stores = shortcuts_ && backingStores_;
    if (stores) impl_->stores.beginRender(time, wholeFrame);
    compositing::ChangedArea changes;
    // What turning blocks left in the frame is trusted only from one recorded pass to the
    // next: a pass that keeps no record, ends early or throws forgets it.
    compositing::HeldTurns& heldTurns = impl_->heldTurns;
    compositing::HeldRasters& heldRasters = impl_->heldRasters;
    struct ForgetUnlessEnded {
        compositing::HeldTurns& turns;
        compositing::HeldRasters& rasters;
        bool ended = false;
        ~ForgetUnlessEnded() {
            if (ended) return;
            turns.clear();
            rasters.clear();
        }
    } forget{heldTurns, heldRasters};
    const Canvas canvas{cr,
                        surface,
                        frame_,
                        impl_->images,
                        impl_->overlays,
                        impl_->grainedFills,
                        stores ? &impl_->stores : nullptr,
                        nullptr,
                        changed ? &changes : nullptr,
                        changed ? &heldTurns : nullptr,
                        changed ? &heldRasters : nullptr};
    Painter painter(canvas, plan, shortcuts_, occlusion ? &*occlusion : nullptr);
    if (shortcuts_ && grainFolding_ && painter.coversOpaquely(wholeFrame)) {
        if (auto grain = compositing::foldableGrain(plan, wholeFrame)) {
            if (const GreyOverlay* overlay =
                    impl_->overlays.overlayFor(grain->image, grain->opacity))
                painter.foldGrain(*grain, *overlay);
        }
    }

    // 4. Each region: cleared to transparent unless the root paints over every pixel anyway;
    // then the tree.
    bool finished = true;
    for (const PixelRect& region : regions) {
        const PixelRect clip = region.intersected(wholeFrame);
        if (clip.empty()) continue;
        if (stop && stop()) {
            finished = false;
            break;
        }
        cairo_save(cr);
        cairo_rectangle(cr, clip.x, clip.y, clip.width, clip.height);
        cairo_clip(cr);
        changes.beginRegion(clip);
        if (!painter.coversOpaquely(clip)) {
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            changes.add(clip);
        }
        painter.drawTree(clip);
        changes.endRegion();
        cairo_restore(cr);
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) break;
    }

    if (changed) *changed = changes.boxes();
    const cairo_status_t status = cairo_status(cr);
    if (changed && finished && status == CAIRO_STATUS_SUCCESS) {
        heldTurns.endPass(changes);
        heldRasters.endPass(changes);
        forget.ended = true;
    }
    context.reset();
    cairo_surface_flush(surface);
    compositing::throwIfFailed(status, "compositor");
    return finished;
}

}  // namespace orvane
