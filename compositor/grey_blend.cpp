/*
 * Blends a grey image into a frame at one fixed opacity, with integer arithmetic split into a part
 * known up front and a part that depends on the frame. The GreyOverlay constructor works out what
 * each texel adds, using a mask byte that maskByteForOpacity gets by painting with Cairo.
 * blendInto then clips, and hands each row to blendRow, which scales the frame's bytes by 255 -
 * alpha and adds the prepared ones. blendGreyPixelReference reaches the same sum one channel at a
 * time, without the prepared table.
 */
#include "compositor/grey_blend.h"

#include <cairo.h>

#include <algorithm>
#include <cstddef>

#include "compositor/internal/cairo_probe.h"

namespace orvane {

namespace {

// x86-64 builds carry an AVX2 copy of the hot loop, picked at load time; the arithmetic is
// integer, so every copy gives the same bytes. Windows executables have no load-time
// resolver (ifunc), so there the copy is picked on the first call instead.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__APPLE__) && \
    !defined(__SANITIZE_ADDRESS__)
#if defined(_WIN32)
#define ORVANE_PICKED_AT_FIRST_CALL 1
#define ORVANE_WIDE_VECTOR_CLONES
#else
#define ORVANE_WIDE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#else
#define ORVANE_WIDE_VECTOR_CLONES
#endif

// The hot loop, byte by byte so the compiler widens it to 16-bit lanes (this file is built
// with the vectoriser on; see compositor's CMake lines). For t < 2^16,
// (t + (t >> 8)) >> 8 == (t * 257) >> 16, one high-half multiply per lane.
[[gnu::always_inline]] inline void blendBytes(std::uint8_t* __restrict dst,
                                              const std::uint8_t* __restrict added,
                                              std::size_t bytes, std::uint16_t keep) {
    // At most 255 * 255 + 128 = 65153, so t fits 16 bits. With dst 200 and keep 155, t is 31128
    // and scaled comes to 122 (200 * 155 / 255 = 121.6).
    for (std::size_t i = 0; i < bytes; ++i) {
        const std::uint16_t t = static_cast<std::uint16_t>(dst[i] * keep + 0x80);
        const auto scaled = static_cast<std::uint16_t>((std::uint32_t{t} * 257) >> 16);
        // Stays within a byte only because `added` was made with alpha = 255 - keep: at alpha 100
        // the terms reach at most 155 and 100.
        dst[i] = static_cast<std::uint8_t>(scaled + added[i]);
    }
}

#if defined(ORVANE_PICKED_AT_FIRST_CALL)
// Must run only after the CPU check in blendRow, since its AVX2 instructions fault on a processor
// without them.
__attribute__((target("avx2"))) void blendRowWide(std::uint8_t* __restrict dst,
                                                  const std::uint8_t* __restrict added,
                                                  std::size_t bytes, std::uint16_t keep) {
    blendBytes(dst, added, bytes, keep);
}
void blendRowPlain(std::uint8_t* __restrict dst, const std::uint8_t* __restrict added,
                   std::size_t bytes, std::uint16_t keep) {
    blendBytes(dst, added, bytes, keep);
}
void blendRow(std::uint8_t* __restrict dst, const std::uint8_t* __restrict added, std::size_t bytes,
              std::uint16_t keep) {
    // A function-local static: the check runs once, even when several threads make the first call
    // together.
    static const auto chosen = __builtin_cpu_supports("avx2") ? blendRowWide : blendRowPlain;
    chosen(dst, added, bytes, keep);
}
#else
ORVANE_WIDE_VECTOR_CLONES
void blendRow(std::uint8_t* __restrict dst, const std::uint8_t* __restrict added, std::size_t bytes,
              std::uint16_t keep) {
    blendBytes(dst, added, bytes, keep);
}
#endif

}  // namespace

std::uint32_t blendGreyPixelReference(std::uint32_t dst, std::uint8_t grey, std::uint8_t alpha) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // The top byte is alpha, where an opaque source counts as 255, so an opaque destination
        // stays opaque.
        const unsigned source = shift == 24 ? 255 : grey;
        const unsigned d = (dst >> shift) & 0xff;
        const unsigned channel = multiplyUnit8(source, alpha) + multiplyUnit8(d, 255 - alpha);
        out |= channel << shift;
    }
    return out;
}

std::uint8_t maskByteForOpacity(double opacity) {
    // RGB24 has no alpha channel, so the source is opaque and the probe's alpha comes from the
    // opacity alone.
    cairo_surface_t* white = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* fill = cairo_create(white);
    cairo_set_source_rgb(fill, 1, 1, 1);
    cairo_paint(fill);
    cairo_destroy(fill);
    std::uint32_t pixel = 0;
    try {
        pixel = compositing::probePixel(
            [&](cairo_t* cr) {
                cairo_set_source_surface(cr, white, 0, 0);
                cairo_paint_with_alpha(cr, opacity);
            },
            "opacity probe");
    } catch (...) {
        // probePixel throws when Cairo fails, and the surface has no owner that would release it.
        cairo_surface_destroy(white);
        throw;
    }
    cairo_surface_destroy(white);
    return static_cast<std::uint8_t>(pixel >> 24);
}

GreyOverlay::GreyOverlay(const GreyImage& image, std::uint8_t alpha)
    : width_(image.width), height_(image.height), alpha_(alpha) {
    // The sign tests come first, so no negative side is converted to size_t. An image with too few
    // pixels becomes a 0 x 0 overlay, for which blendInto draws nothing.
    if (width_ <= 0 || height_ <= 0 ||
        image.pixels.size() < static_cast<std::size_t>(width_) * height_) {
        width_ = height_ = 0;
        return;
    }
    // One entry per grey level saves a multiplication per texel. Alpha 51 and grey 128 give c =
    // 26, hence 0x331a1a1a.
    std::uint32_t byGrey[256];
    for (unsigned g = 0; g < 256; ++g) {
        const std::uint32_t c = multiplyUnit8(g, alpha);
        byGrey[g] = std::uint32_t{alpha} << 24 | c << 16 | c << 8 | c;
    }
    added_.resize(static_cast<std::size_t>(width_) * height_);
    for (std::size_t i = 0; i < added_.size(); ++i) added_[i] = byGrey[image.pixels[i]];
}

void GreyOverlay::blendInto(Frame& frame, PixelRect area, int originX, int originY) const {
    // Clipping to the image as well keeps the source indices below in range; the image is laid
    // once, not repeated.
    const PixelRect target = area.intersected({0, 0, frame.width(), frame.height()})
                                 .intersected({originX, originY, width_, height_});
    if (target.empty()) return;
    const std::uint16_t keep = 255 - alpha_;
    const std::size_t bytes = static_cast<std::size_t>(target.width) * 4;
    for (int y = target.y; y < target.bottom(); ++y) {
        // Rows are found by the stride in bytes, which may be more than width * 4.
        auto* row =
            reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(frame.data()) +
                                             std::ptrdiff_t{y} * frame.strideBytes());
        const std::uint32_t* source =
            added_.data() + static_cast<std::ptrdiff_t>(y - originY) * width_;
        // With originX -3 and target.x 0, the row starts at texel column 3.
        blendRow(reinterpret_cast<std::uint8_t*>(row + target.x),
                 reinterpret_cast<const std::uint8_t*>(source + (target.x - originX)), bytes, keep);
    }
}

}  // namespace orvane
