// A grey image blended straight into a frame at a constant opacity, one texel per device
// pixel: the compositor's fast path for faint texture tiles such as the grain, and the unit
// the benchmarks time. Public so that tests and benchmarks reach it; the compositor decides
// when a layer may take it.
//
// The arithmetic is pixman's OVER of an opaque source through a solid 8-bit mask, channel by
// channel with its exact division by 255 (mul(a, b) = (t + (t >> 8)) >> 8, t = a * b + 128):
//   out = mul(grey, alpha) + mul(dst, 255 - alpha)       (for the alpha channel grey = 255)
// so the result equals Cairo painting the same tile with paint_with_alpha, bit for bit. The
// sum never exceeds 255, so no saturation is needed.
//
// Measured (bench/grain_bench.cpp, 3840 x 2160, 2 shared cores, thread CPU time, AVX2 copy):
// 1.4 times a plain fill of the frame, against 1.75 times for Cairo's tiled paint_with_alpha
// in the same run. It reads and writes every pixel, so it cannot reach a write-only fill.
#pragma once

#include <cstdint>
#include <vector>

#include "compositor/frame.h"
#include "compositor/pixel_rect.h"
#include "foundation/image.h"

namespace orvane {

// pixman's exact a * b / 255, rounded.
constexpr std::uint8_t multiplyUnit8(unsigned a, unsigned b) {
    const unsigned t = a * b + 0x80;
    return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

// The mask byte Cairo composites with for paint_with_alpha(opacity), asked of Cairo itself
// (one opaque white pixel painted at that opacity over transparent black; its alpha), so the
// blend matches Cairo's rounding of opacities, whatever its version.
std::uint8_t maskByteForOpacity(double opacity);

// One image prepared for one opacity: per texel the premultiplied pixel it adds.
class GreyOverlay {
  public:
    // `alpha`: the opacity as a mask byte, maskByteForOpacity(opacity).
    GreyOverlay(const GreyImage& image, std::uint8_t alpha);

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint8_t alpha() const { return alpha_; }

    // Blends the image with its texel (0, 0) (top-left) at device pixel `origin` over the
    // pixels of `area` that it covers; `area` is clipped to the frame.
    void blendInto(Frame& frame, PixelRect area, int originX, int originY) const;

  private:
    int width_ = 0, height_ = 0;
    std::uint8_t alpha_ = 0;
    std::vector<std::uint32_t> added_;  // row-major, width_ per row
};

// The same blend, one pixel at a time as written above: the reference the tests hold the fast
// loop to.
std::uint32_t blendGreyPixelReference(std::uint32_t dst, std::uint8_t grey, std::uint8_t alpha);

}  // namespace orvane
