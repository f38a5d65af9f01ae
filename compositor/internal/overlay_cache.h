// Grey images prepared for the direct blend (compositor/grey_blend.h), one per image and
// opacity, kept while the image lives, like ImageCache's surfaces. Internal to the compositor.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "compositor/grey_blend.h"
#include "foundation/image.h"

namespace orvane::compositing {

class OverlayCache {
  public:
    // The overlay of `image` at `opacity`; null when the image is unusable.
    const GreyOverlay* overlayFor(const std::shared_ptr<const GreyImage>& image, double opacity);

    // Releases the overlays of images nobody holds any more.
    void dropUnused();

  private:
    struct Entry {
        std::weak_ptr<const GreyImage> image;
        std::unique_ptr<GreyOverlay> overlay;
    };
    std::map<std::pair<const GreyImage*, std::uint8_t>, Entry> entries_;
    std::map<double, std::uint8_t> alphaByOpacity_;
};

}  // namespace orvane::compositing
