#include "compositor/internal/backing_store.h"

#include <utility>

#include "compositor/internal/cairo_status.h"

namespace orvane::compositing {

BackingStores::~BackingStores() {
    for (auto& [key, entry] : entries_) cairo_surface_destroy(entry.surface);
}

void BackingStores::drop(std::unordered_map<std::uint64_t, Entry>::iterator it) {
    if (auto owner = byLayer_.find(it->second.layer);
        owner != byLayer_.end() && owner->second == it->first)
        byLayer_.erase(owner);
    pixels_ -= it->second.area.area();
    cairo_surface_destroy(it->second.surface);
    entries_.erase(it);
}

namespace {

// The raster reaches a little past its box, as the frame does: Cairo computes the coverage of
// a shape cut by the clip differently where the clip is also the surface's edge.
constexpr int marginPixels = 2;

}  // namespace

void BackingStores::beginRender(double time, const PixelRect& frameSize) {
    frameRect_ = frameSize;
    mostPixels_ = 2 * frameSize.area();
    if (started_ && time == time_) return;  // another region of the same frame
    started_ = true;
    time_ = time;
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto next = std::next(it);
        if (it->second.lastUsed + keptFrames < frame_) drop(it);
        it = next;
    }
    std::erase_if(lastSeen_, [&](const auto& seen) { return seen.second + 1 < frame_; });
}

bool BackingStores::makeRoom(std::int64_t pixels) {
    while (pixels_ + pixels > mostPixels_) {
        // Keys are digests (of layer addresses among others), so the map's order differs from
        // run to run: the choice must not depend on it, or neither would the pictures.
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.lastUsed < frame_ &&
                (oldest == entries_.end() ||
                 std::pair(it->second.lastUsed, it->second.made) <
                     std::pair(oldest->second.lastUsed, oldest->second.made)))
                oldest = it;
        // What this frame used may still be painted from.
        if (oldest == entries_.end()) return false;
        drop(oldest);
    }
    return true;
}

cairo_surface_t* BackingStores::rasterFor(const void* layer, std::uint64_t key,
                                          const PixelRect& box,
                                          const std::function<void(cairo_t*)>& draw) {
    if (auto it = entries_.find(key); it != entries_.end()) {
        if (it->second.box == box) {
            it->second.lastUsed = frame_;
            return it->second.surface;
        }
        drop(it);
    }
    auto [seen, first] = lastSeen_.try_emplace(key, frame_);
    const bool drawnBefore = !first && seen->second < frame_;
    seen->second = frame_;
    const PixelRect area = PixelRect{box.x - marginPixels, box.y - marginPixels,
                                     box.width + 2 * marginPixels, box.height + 2 * marginPixels}
                               .intersected(frameRect_);
    if (!drawnBefore || box.empty()) return nullptr;
    // The layer's earlier raster shows what it no longer does.
    if (auto owned = byLayer_.find(layer); owned != byLayer_.end())
        if (auto it = entries_.find(owned->second); it != entries_.end()) drop(it);
    if (!makeRoom(area.area())) return nullptr;

    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.width, area.height);
    if (const cairo_status_t status = cairo_surface_status(surface)) {
        cairo_surface_destroy(surface);
        throwIfFailed(status, "backing store");
    }
    cairo_surface_set_device_offset(surface, -area.x, -area.y);
    cairo_t* cr = cairo_create(surface);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip(cr);
    try {
        draw(cr);
    } catch (...) {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        throw;
    }
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        throwIfFailed(status, "backing store");
    }
    entries_[key] = {surface, box, area, frame_, layer, made_++};
    byLayer_[layer] = key;
    pixels_ += area.area();
    return surface;
}

}  // namespace orvane::compositing
