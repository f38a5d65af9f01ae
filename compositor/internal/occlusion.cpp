/*
 * Collects the pixel boxes of opaque layers once from the frame plan, then answers each query by
 * subtracting the later ones from an area as a Cairo region. The constructor walks the plan by
 * ascending item index, which leaves the list sorted, and the queries' binary search depends on
 * that. When Cairo fails, a query returns the whole area, which costs extra drawing but loses no
 * pixels.
 */
#include "compositor/internal/occlusion.h"

#include <cairo.h>

#include <algorithm>

#include "compositor/internal/layer_geometry.h"

namespace orvane::compositing {

Occlusion::Occlusion(const FramePlan& plan) : plan_(plan) {
    for (int i = 0; i < plan.size(); ++i) {
        const FramePlan::Item& item = plan[i];
        if (!item.shows || item.inGroup || item.isGroup || !item.clipIsRectangular || !item.opaque)
            continue;
        // Rounded inward, so a partly covered edge pixel doesn't count as hidden; a turned layer
        // gives an empty box and drops out below.
        const PixelRect box =
            interiorPixels(item.matrix, item.layer->bounds).intersected(item.clip);
        if (!box.empty()) occluders_.push_back({i, box});
    }
}

std::vector<PixelRect> Occlusion::visiblePart(PixelRect area, int from) const {
    if (area.empty()) return {};
    // An occluder at `from` itself counts: with orders 2, 5 and 9, from 5 starts at 5, from 6 at
    // 9.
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
        // A 10 by 10 area at the origin, less a box over x 4 to 10, leaves one rectangle 4 wide
        // and 10 high.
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
    // A region in error reports no rectangles, which would read as everything hidden, so its
    // status is checked before it is destroyed.
    const bool failed = cairo_region_status(region) != CAIRO_STATUS_SUCCESS;
    cairo_region_destroy(region);
    if (failed) return {area};
    return visible;
}

}  // namespace orvane::compositing
