// Cairo surfaces for the grey images that layers show, made once per image and kept while the
// image lives. Keyed by the image's address, checked against a weak reference so that a new
// image at a recycled address never meets a stale surface. Internal to the compositor.
#pragma once

#include <cairo.h>

#include <memory>
#include <unordered_map>

#include "foundation/image.h"

namespace orvane::compositing {

class ImageCache {
  public:
    // How a surface carries its image into a vector file.
    enum class Embedding {
        rgb,      // as Cairo writes an RGB surface: three equal channels
        greyPng,  // also as an 8-bit grey PNG attached as the surface's PNG data, which
                  // Cairo's SVG writer embeds instead (a third the size for the grain)
    };
    explicit ImageCache(Embedding embedding = Embedding::rgb) : embedding_(embedding) {}
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The opaque RGB surface showing `image`; null when the image is unusable.
    cairo_surface_t* surfaceFor(const std::shared_ptr<const GreyImage>& image);

    // Releases the surfaces of images nobody holds any more.
    void dropUnused();

  private:
    struct Entry {
        std::weak_ptr<const GreyImage> image;
        cairo_surface_t* surface = nullptr;
    };
    std::unordered_map<const GreyImage*, Entry> entries_;
    Embedding embedding_;
};

}  // namespace orvane::compositing
