/*
 * Works out, before anything is painted, which pixels later opaque layers will cover. The
 * constructor walks the tree once in drawing order, numbering layers and collecting occluder
 * boxes, then sorts the walked layers by address for find. spanOf gives a layer's place in that
 * order, and visiblePart subtracts from an area the boxes of occluders at or after a given place.
 */
#include "compositor/internal/occlusion.h"

#include <cairo.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "compositor/internal/layer_geometry.h"

namespace orvane::compositing {

namespace {

constexpr int far = 1 << 29;
// Stands for no clip. The right edge is -2^29 + 2^30 = 2^29, so edge sums stay well inside int.
constexpr PixelRect everywhere{-far, -far, 2 * far, 2 * far};

bool isOccluder(const Layer& layer, const Affine& m) {
    return paintsBackground(layer) && layer.backgroundColor->alpha >= 1 &&
           layer.cornerRadius <= 0 && m.xy == 0 && m.yx == 0;
}

}  // namespace

Occlusion::Occlusion(const Layer& root, const Affine& device, double time) {
    walk(root, device, time, everywhere, true);
    // std::less orders unrelated pointers, which a bare < need not do; find must search with the
    // same order.
    std::sort(walked_.begin(), walked_.end(),
              [](const Walked& a, const Walked& b) { return std::less<>()(a.layer, b.layer); });
}

void Occlusion::walk(const Layer& layer, const Affine& parent, double time, PixelRect within,
                     bool rectangularClip) {
    if (!isShown(layer)) return;
    auto matrix = layerMatrix(layer, parent, time);
    if (!matrix) return;
    const Affine& m = *matrix;
    // Hidden layers return before taking a number. A grouped layer takes one but its sublayers are
    // not walked, so they have no span.
    const int first = next_++;
    if (!isGrouped(layer)) {
        if (rectangularClip && isOccluder(layer, m)) {
            const PixelRect box = interiorPixels(m, layer.bounds).intersected(within);
            if (!box.empty()) occluders_.push_back({first, box});
        }
        // Narrowed only after the layer's own box is stored, as the clip binds its sublayers and
        // not its background. Both values are this call's copies, so siblings keep the wider clip.
        if (layer.masksToBounds) {
            if (layer.cornerRadius <= 0 && m.xy == 0 && m.yx == 0)
                within = within.intersected(interiorPixels(m, layer.bounds));
            else
                rectangularClip = false;
        }
        for (const LayerRef& child : layer.sublayers())
            walk(*child, m, time, within, rectangularClip);
    }
    // Pushed after the sublayers, when next_ is one past the subtree: a root with two leaves gets
    // {0, 3}, the leaves {1, 2} and {2, 3}.
    walked_.push_back({&layer, {first, next_}, m});
}

const Occlusion::Walked* Occlusion::find(const Layer& layer) const {
    auto it =
        std::lower_bound(walked_.begin(), walked_.end(), &layer,
                         [](const Walked& w, const Layer* l) { return std::less<>()(w.layer, l); });
    return it != walked_.end() && it->layer == &layer ? &*it : nullptr;
}

const Occlusion::Span* Occlusion::spanOf(const Layer& layer) const {
    const Walked* w = find(layer);
    return w ? &w->span : nullptr;
}

const Affine* Occlusion::matrixOf(const Layer& layer) const {
    const Walked* w = find(layer);
    return w ? &w->matrix : nullptr;
}

std::vector<PixelRect> Occlusion::visiblePart(PixelRect area, int from) const {
    if (area.empty()) return {};
    // The walk stores occluders with rising order numbers, which this binary search relies on.
    auto later = std::lower_bound(occluders_.begin(), occluders_.end(), from,
                                  [](const Occluder& o, int order) { return o.order < order; });
    auto overlapping = [&](const Occluder& o) { return o.box.overlaps(area); };
    auto hit = std::find_if(later, occluders_.end(), overlapping);
    if (hit == occluders_.end()) return {area};

    const cairo_rectangle_int_t whole{area.x, area.y, area.width, area.height};
    cairo_region_t* region = cairo_region_create_rectangle(&whole);
    if (cairo_region_status(region) != CAIRO_STATUS_SUCCESS) {
        cairo_region_destroy(region);
        return {area};  // drawing everything is always right
    }
    for (auto it = hit; it != occluders_.end() && !cairo_region_is_empty(region); ++it) {
        if (!overlapping(*it)) continue;
        const cairo_rectangle_int_t hole{it->box.x, it->box.y, it->box.width, it->box.height};
        cairo_region_subtract_rectangle(region, &hole);
    }
    std::vector<PixelRect> visible;
    const int count = cairo_region_num_rectangles(region);
    visible.reserve(count);
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        visible.push_back({r.x, r.y, r.width, r.height});
    }
    // A failed region reads as empty, which would pass for an area wholly hidden; the status tells
    // the two apart.
    const bool failed = cairo_region_status(region) != CAIRO_STATUS_SUCCESS;
    cairo_region_destroy(region);
    if (failed) return {area};
    return visible;
}

}  // namespace orvane::compositing
