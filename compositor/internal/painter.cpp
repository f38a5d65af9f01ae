#include "compositor/internal/painter.h"

#include "compositor/internal/cairo_path.h"
#include "compositor/internal/layer_geometry.h"

namespace orvane::compositing {

void Painter::drawTree(PixelRect clip) {
    state_.clip = clip;
    state_.clipIsExact = true;
    state_.layerClip = canvas_.frameBox();
    if (!plan_.empty() && plan_[0].shows) draw(0);
}

void Painter::drawContentOnly(int item, PixelRect clip) {
    state_.clip = clip;
    state_.clipIsExact = true;
    state_.layerClip = canvas_.frameBox();
    state_.groupDepth = 1;  // a surface of its own: nothing is written to the frame directly
    drawContent(item);
}

void Painter::draw(int item) {
    const Layer& layer = *plan_[item].layer;
    if (state_.grain && &layer == state_.grain->layer) return;
    const std::optional<PixelRect> reach = choice_.reach(item);
    if (reach && (reach->empty() || choice_.hiddenLater(item, *reach))) return;
    const std::optional<Stored> stored = storedRaster(item);
    if (plan_[item].isGroup) {
        drawGrouped(item, reach, stored);
    } else if (stored) {
        paintStored(*stored, 1);
    } else {
        drawContent(item);
    }
}

void Painter::drawGrouped(int item, const std::optional<PixelRect>& reach,
                          const std::optional<Stored>& stored) {
    const Layer& layer = *plan_[item].layer;
    const Affine& m = plan_[item].matrix;
    const PaintState::Clip outerClip = state_.savedClip();
    cairo_save(cr_);
    if (reach && !reach->contains(outerClip.box)) draw_.clipTo(*reach);
    // What the group holds lands inside the clip, and inside the layer's box when it clips to
    // it (Cairo's coverage is nil past a clip's pixels).
    draw_.touched(layer.masksToBounds ? PixelRect::covering(boundsBox(m, layer.bounds), 0)
                                      : state_.clip);

    if (!layer.mask && stored) {
        paintStored(*stored, layer.opacity);
    } else if (!layer.mask && shortcuts_ && fadeTilesDirectly(item)) {
        // Done without a group.
    } else if (!layer.mask && canvas_.fadedLayers &&
               canvas_.fadedLayers->paintFaded(cr_, layer, m, plan_.time())) {
        // The target drew it its own way.
    } else if (!layer.mask) {
        draw_.pushGroup(CAIRO_CONTENT_COLOR_ALPHA);
        drawContent(item);
        cairo_pop_group_to_source(cr_);
        --state_.groupDepth;
        cairo_paint_with_alpha(cr_, layer.opacity);
    } else {
        drawMasked(item, stored);
    }
    cairo_restore(cr_);
    state_.restoreClip(outerClip);
}

// The layer through its mask: only the mask's alpha counts, over the layer's whole drawing
// including its background; then the layer's opacity.
void Painter::drawMasked(int item, const std::optional<Stored>& stored) {
    const Layer& layer = *plan_[item].layer;
    const int mask = plan_[item].mask;
    // A mask whose matrix cannot show hides everything; one at opacity 0 leaves an empty
    // alpha group.
    if (mask < 0 && isShown(*layer.mask)) return;

    if (stored && choice_.fillsMaskWithStored(layer)) {
        draw_.fillShapeWithStored(*stored, *layer.mask, plan_[mask].matrix);
        return;
    }

    cairo_pattern_t* content = nullptr;
    if (!stored) {
        draw_.pushGroup(CAIRO_CONTENT_COLOR_ALPHA);
        drawContent(item);
        content = draw_.popGroup();
    }

    draw_.pushGroup(CAIRO_CONTENT_ALPHA);
    ++state_.maskDepth;
    if (mask >= 0) draw(mask);
    --state_.maskDepth;
    cairo_pattern_t* alpha = draw_.popGroup();

    const bool faded = layer.opacity < 1;
    if (faded) draw_.pushGroup(CAIRO_CONTENT_COLOR_ALPHA);
    if (stored) {
        // In device space: a source keeps the user space it was set in, the mask takes the
        // one it is used in.
        cairo_matrix_t matrix;
        cairo_get_matrix(cr_, &matrix);
        cairo_identity_matrix(cr_);
        draw_.setStoredSource(*stored);
        cairo_set_matrix(cr_, &matrix);
    } else {
        cairo_set_source(cr_, content);
    }
    cairo_mask(cr_, alpha);
    if (faded) {
        cairo_pattern_t* group = draw_.popGroup();
        cairo_set_source(cr_, group);
        cairo_pattern_destroy(group);
        cairo_paint_with_alpha(cr_, layer.opacity);
    }
    cairo_pattern_destroy(alpha);
    if (content) cairo_pattern_destroy(content);
}

// The stored raster of the layer's content, when a copy of it is exactly what drawing it
// would give and it was drawn unchanged in an earlier frame; none otherwise.
std::optional<Stored> Painter::storedRaster(int item) {
    const std::optional<DrawChoice::StoredContent> content = choice_.storedContent(item);
    if (!content) return std::nullopt;
    cairo_surface_t* surface =
        canvas_.stores->rasterFor(plan_[item].layer, content->key, content->box, [&](cairo_t* cr) {
            const Canvas canvas{cr,
                                canvas_.surface,
                                canvas_.frame,
                                canvas_.images,
                                canvas_.overlays,
                                canvas_.grainedFills};
            Painter painter(canvas, plan_, shortcuts_, nullptr);
            if (state_.grain) painter.foldGrain(*state_.grain, *state_.grainOverlay);
            painter.drawContentOnly(item, content->box);
        });
    if (!surface) return std::nullopt;
    return Stored{surface, content->box, content->key};
}

void Painter::paintStored(const Stored& stored, double opacity) {
    if (choice_.copiesStored(opacity))
        draw_.copyStored(stored);
    else
        draw_.paintStoredThroughCairo(stored, opacity);
}

// Background, contents, path and sublayers, clipped to the bounds when asked.
void Painter::drawContent(int item) {
    const Layer& layer = *plan_[item].layer;
    const Affine& m = plan_[item].matrix;
    if (drawTurnedArt(item)) return;
    draw_.setMatrix(m);
    if (plan_[item].drawsBackground) drawBackground(item);

    const PaintState::Clip outerClip = state_.savedClip();
    if (layer.masksToBounds) {
        if (!hasArea(layer.bounds)) return;
        cairo_save(cr_);
        setRoundedRect(cr_, layer.bounds, layer.cornerRadius);
        cairo_clip(cr_);
        // A box on whole pixels clips exactly to them.
        const bool exact = layer.cornerRadius <= 0 && plan_[item].onWholePixels;
        const PixelRect box =
            exact ? interiorPixels(m, layer.bounds)
                  : PixelRect::covering(boundsBox(m, layer.bounds), rasterSpillPixels);
        state_.clip = state_.clip.intersected(box);
        state_.layerClip = state_.layerClip.intersected(box);
        state_.clipIsExact = state_.clipIsExact && exact;
    }

    if (layer.contents) {
        draw_.touched(PixelRect::covering(boundsBox(m, layer.bounds), rasterSpillPixels));
        draw_.drawContents(layer, m);
    }
    if (plan_[item].drawsPath) drawShape(*layer.asShapeLayer(), m);
    for (int child = item + 1; child < plan_.sublayersEnd(item); child = plan_[child].end)
        if (plan_[child].shows) draw(child);

    if (layer.masksToBounds) {
        cairo_restore(cr_);
        state_.restoreClip(outerClip);
    }
}

// A filled shape: by our own filler where it is turned off the pixel grid with the grain
// folded in, else by Cairo.
void Painter::drawShape(const ShapeLayer& shape, const Affine& m) {
    draw_.touched(DrawPrimitives::shapeReach(shape, m));
    if (const std::optional<Extent> reach = choice_.ownFilledReach(shape, m)) {
        draw_.fillTurnedShape(shape, m, *reach);
        return;
    }
    draw_.setMatrix(m);
    if (setPath(cr_, shape.path)) {
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        fillPath(*shape.fillColor, m);
    }
}

// Expects the layer's matrix set.
void Painter::drawBackground(int item) {
    const Layer& layer = *plan_[item].layer;
    const Affine& m = plan_[item].matrix;
    const DrawChoice::Background way = choice_.background(item);
    if (way.hidden) return;
    const PixelRect box = PixelRect::covering(boundsBox(m, layer.bounds), 0);
    if (way.occluded)
        for (const PixelRect& r : way.visible) draw_.touched(r.intersected(box));
    else
        draw_.touched(box);
    if (way.grainedRows) {
        draw_.copyGrained(*layer.backgroundColor,
                          way.occluded ? way.visible : std::vector{state_.clip},
                          interiorPixels(m, layer.bounds));
        return;
    }
    if (way.cut) {
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        cairo_new_path(cr_);
        for (const PixelRect& r : way.visible) cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
        cairo_clip(cr_);
        draw_.setMatrix(m);
    }
    setRoundedRect(cr_, layer.bounds, layer.cornerRadius);
    fillPath(*layer.backgroundColor, m);
    if (way.cut) cairo_restore(cr_);
}

void Painter::fillPath(const Color& color, const Affine& m) {
    if (choice_.foldsGrainIntoFills())
        draw_.fillGrained(color, m);
    else
        draw_.fillPlain(color);
}

// Done without a group: each tile blended by our loop or painted by Cairo at the opacity.
bool Painter::fadeTilesDirectly(int item) {
    const std::optional<std::vector<Tile>> tiles = choice_.fadedTiles(item);
    if (!tiles) return false;
    const double opacity = plan_[item].layer->opacity;
    for (const Tile& tile : *tiles) {
        const PixelRect area = tile.box.intersected(state_.clip);
        if (area.empty()) continue;
        if (const GreyOverlay* overlay = choice_.directBlend(tile, opacity))
            draw_.blendTile(*overlay, tile, area);
        else
            draw_.paintTile(tile, opacity);
    }
    return true;
}

// A block's turning art a row at a time; false, drawing nothing, where it is drawn layer by
// layer.
bool Painter::drawTurnedArt(int item) {
    std::optional<DrawChoice::TurnedArt> art = choice_.turnedArt(item);
    if (!art) return false;
    if (art->area.empty()) return true;
    draw_.composeTurnedArt(*plan_[item].layer->backgroundColor, art->fills, std::move(art->shapes),
                           art->block, art->area);
    return true;
}

}  // namespace orvane::compositing
