/*
 * Builds Cairo surfaces from grey images and keeps each one under its image's address. surfaceFor
 * returns the kept surface if the weak reference still leads to the same image, and otherwise
 * makes a new one, with a PNG copy attached when the cache was set up for that. The cache owns the
 * surfaces: callers get a borrowed pointer, good until dropUnused, the destructor or a replacement
 * destroys it.
 */
#include "compositor/internal/image_cache.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "compositor/internal/cairo_status.h"

namespace orvane::compositing {

namespace {

cairo_surface_t* makeSurface(const GreyImage& image) {
    const int w = image.width, h = image.height;
    // The product is taken in size_t, so large sides cannot overflow int; a buffer longer than
    // needed is accepted and its tail ignored.
    if (w <= 0 || h <= 0 || image.pixels.size() < static_cast<std::size_t>(w) * h) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    // Even a failed create returns a surface object, which must be released before the throw
    // leaves this function.
    if (const cairo_status_t status = cairo_surface_status(surface)) {
        cairo_surface_destroy(surface);
        throwIfFailed(status, "contents image");
    }
    // Cairo asks for a flush before its pixels are touched directly and for mark_dirty afterwards,
    // or it may work from stale contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        const std::uint8_t* grey = image.pixels.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t g = grey[x];
            // Grey 0x80 becomes 0xff808080: the same level in all three channels.
            row[x] = 0xff000000u | (g << 16) | (g << 8) | g;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::vector<unsigned char>*>(closure)->insert(
        static_cast<std::vector<unsigned char>*>(closure)->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Attaches `image` as an 8-bit grey PNG (Cairo writes an A8 surface's bytes as grey levels).
void attachGreyPng(const GreyImage& image, cairo_surface_t* surface) {
    cairo_surface_t* grey = cairo_image_surface_create(CAIRO_FORMAT_A8, image.width, image.height);
    cairo_status_t status = cairo_surface_status(grey);
    if (status == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(grey);
        unsigned char* data = cairo_image_surface_get_data(grey);
        const int stride = cairo_image_surface_get_stride(grey);
        // Cairo pads A8 rows to four bytes, so a 5-pixel row has a stride of 8 while the image's
        // rows are packed; one memcpy of the whole would skew it.
        for (int y = 0; y < image.height; ++y)
            std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride,
                        image.pixels.data() + static_cast<std::size_t>(y) * image.width,
                        static_cast<std::size_t>(image.width));
        cairo_surface_mark_dirty(grey);
        // Owned here until Cairo accepts the bytes, so a failed write or attachment frees them.
        auto png = std::make_unique<std::vector<unsigned char>>();
        status = cairo_surface_write_to_png_stream(grey, appendBytes, png.get());
        if (status == CAIRO_STATUS_SUCCESS) {
            status = cairo_surface_set_mime_data(
                surface, CAIRO_MIME_TYPE_PNG, png->data(), png->size(),
                [](void* bytes) { delete static_cast<std::vector<unsigned char>*>(bytes); },
                png.get());
            if (status == CAIRO_STATUS_SUCCESS) png.release();  // Cairo owns it now
        }
    }
    // Released before the status is examined, since throwIfFailed may throw.
    cairo_surface_destroy(grey);
    throwIfFailed(status, "contents image");
}

}  // namespace

ImageCache::~ImageCache() {
    // Entries of unusable images hold null, which cairo_surface_destroy ignores.
    for (auto& [key, entry] : entries_) cairo_surface_destroy(entry.surface);
}

cairo_surface_t* ImageCache::surfaceFor(const std::shared_ptr<const GreyImage>& image) {
    if (!image) return nullptr;
    auto it = entries_.find(image.get());
    if (it != entries_.end()) {
        // Once the old image is gone lock() gives null, which cannot equal the non-null `image`,
        // so an entry left at a reused address is rebuilt.
        if (it->second.image.lock() == image) return it->second.surface;
        cairo_surface_destroy(it->second.surface);
        entries_.erase(it);
    }
    cairo_surface_t* surface = makeSurface(*image);
    if (surface && embedding_ == Embedding::greyPng) {
        try {
            attachGreyPng(*image, surface);
        } catch (...) {
            cairo_surface_destroy(surface);
            throw;
        }
    }
    // Unusable images are remembered too, so they are not retried every frame.
    entries_.emplace(image.get(), Entry{image, surface});
    return surface;
}

void ImageCache::dropUnused() {
    std::erase_if(entries_, [](auto& item) {
        if (!item.second.image.expired()) return false;
        cairo_surface_destroy(item.second.surface);
        return true;
    });
}

}  // namespace orvane::compositing
