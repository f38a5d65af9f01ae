// A TrueColor visual's pixel layout, as an XImage holds it: where the red, green and blue bits
// are (the visual's masks), how many bytes a pixel takes and in which byte order. Converts our
// frame's pixels (premultiplied ARGB32, opaque, so the colours are straight) into it, for the
// visuals whose pixels are not the frame's: depth 15 and 16, depth 30, other channel orders.
// Our own tables rather than pixman: pixman truncates or repeats bits instead of rounding to
// the nearest level, and is slower at 15 and 30 bits (bench/x11_pixel_bench.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "compositor/frame.h"

namespace orvane {

struct ChannelMasks {
    std::uint32_t red = 0, green = 0, blue = 0;
};

class TrueColorFormat {
  public:
    // None unless each mask is one run of 1 to 16 bits, the three do not overlap and fit in
    // `depth` bits, and a pixel takes 16, 24 or 32 bits.
    static std::optional<TrueColorFormat> of(ChannelMasks masks, int depth, int bitsPerPixel,
                                             bool mostSignificantByteFirst);

    // The frame's own layout: 32 bits, 8-bit channels at bits 16, 8 and 0, in this machine's
    // byte order. Such an image can be drawn in directly.
    bool isFramesLayout() const { return framesLayout_; }
    int bytesPerPixel() const { return bytesPerPixel_; }

    // One pixel as the visual stores it, from the frame's 0xAARRGGBB (opaque).
    std::uint32_t pixelOf(std::uint32_t argb) const {
        return red_[argb >> 16 & 0xff] | green_[argb >> 8 & 0xff] | blue_[argb & 0xff] | filler_;
    }
    // Writes the pixels of `rect` (inside the frame) into an image of this format whose rows
    // start `bytesPerLine` apart at `image`.
    void convert(const Frame& frame, PixelRect rect, char* image, int bytesPerLine) const;

  private:
    std::array<std::uint32_t, 256> red_{}, green_{}, blue_{};
    // Bits inside the depth that no channel uses (a depth-32 visual's alpha): all set, opaque.
    std::uint32_t filler_ = 0;
    int bytesPerPixel_ = 4;
    bool mostSignificantByteFirst_ = false;
    bool framesLayout_ = false;
};

}  // namespace orvane
