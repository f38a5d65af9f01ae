/*
 * Prepares overlays on demand and keeps them by image address and mask byte, so opacities that
 * come to the same byte share one; the weak reference exposes entries whose image has gone.
 */
#include "compositor/internal/overlay_cache.h"

namespace orvane::compositing {

const GreyOverlay* OverlayCache::overlayFor(const std::shared_ptr<const GreyImage>& image,
                                            double opacity) {
    if (!image) return nullptr;
    auto [known, added] = alphaByOpacity_.try_emplace(opacity, 0);
    if (added) known->second = maskByteForOpacity(opacity);
    const auto key = std::make_pair(image.get(), known->second);
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.image.lock() != image) {
        entries_.erase(it);  // a new image at a recycled address
        it = entries_.end();
    }
    if (it == entries_.end())
        it = entries_.emplace(key, Entry{image, std::make_unique<GreyOverlay>(*image, key.second)})
                 .first;
    const GreyOverlay* overlay = it->second.overlay.get();
    // An overlay without width stays cached, so an unusable image is not prepared again on each
    // call.
    return overlay->width() > 0 ? overlay : nullptr;
}

void OverlayCache::dropUnused() {
    std::erase_if(entries_, [](const auto& item) { return item.second.image.expired(); });
}

}  // namespace orvane::compositing
