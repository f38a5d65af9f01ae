#include "compositor/compositor.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "compositor/frame_plan.h"
#include "compositor/internal/cairo_status.h"
#include "compositor/internal/occlusion.h"
#include "compositor/internal/painter.h"
#include "foundation/error.h"

namespace orvane {

using compositing::Canvas;
using compositing::Occlusion;
using compositing::Painter;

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

Affine Compositor::device() const { return FramePlan::deviceFor(frame_.height(), scale_); }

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
