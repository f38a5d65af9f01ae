/*
 * Turns 8-bit colour channels into a visual's pixel values through three lookup tables. `of`
 * checks the layout first and builds the tables only for one it accepts, so `convert` does not
 * check the masks again. `convert` walks the rectangle row by row and looks up each pixel, storing
 * whole integers where the image has this machine's byte order and single bytes otherwise.
 */
#include "host/x11/truecolor_format.h"

#include <bit>
#include <cstring>

namespace orvane {

namespace {

// One run of 1 to 16 set bits.
bool isChannelMask(std::uint32_t mask) {
    // countr_zero(0) is 32, and shifting a 32-bit value by 32 is undefined, so zero leaves first.
    if (mask == 0) return false;
    const int shift = std::countr_zero(mask);
    const std::uint32_t run = mask >> shift;
    // Adding 1 to an unbroken run carries past its top bit, so the AND is zero; with a gap, 0b101
    // & 0b110 leaves 0b100.
    return (run & (run + 1)) == 0 && std::popcount(run) <= 16;
}

// Each 8-bit level scaled to the channel's bits, rounded to the nearest, and put in place.
void fillChannel(std::array<std::uint32_t, 256>& table, std::uint32_t mask) {
    const int shift = std::countr_zero(mask);
    const std::uint32_t top = mask >> shift;
    // For mask 0xf800, shift is 11 and top is 31: level 128 gives (3968 + 127) / 255 = 16, stored
    // as 0x8000. With top at most 65535, the product fits in 32 bits.
    for (std::uint32_t level = 0; level < 256; ++level)
        table[level] = (level * top + 127) / 255 << shift;
}

}  // namespace

std::optional<TrueColorFormat> TrueColorFormat::of(ChannelMasks masks, int depth, int bitsPerPixel,
                                                   bool mostSignificantByteFirst) {
    if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return std::nullopt;
    if (depth < 1 || depth > bitsPerPixel) return std::nullopt;
    for (std::uint32_t mask : {masks.red, masks.green, masks.blue})
        if (!isChannelMask(mask)) return std::nullopt;
    if ((masks.red & masks.green) || (masks.red & masks.blue) || (masks.green & masks.blue))
        return std::nullopt;
    // Depth 32 is written out because 1u << 32 is undefined.
    const std::uint32_t depthBits = depth == 32 ? ~0u : (1u << depth) - 1;
    const std::uint32_t used = masks.red | masks.green | masks.blue;
    if ((used & ~depthBits) != 0) return std::nullopt;

    TrueColorFormat format;
    fillChannel(format.red_, masks.red);
    fillChannel(format.green_, masks.green);
    fillChannel(format.blue_, masks.blue);
    // Three 8-bit channels in the low 24 bits leave 0xff000000 at depth 32 and nothing at depth
    // 24.
    format.filler_ = depthBits & ~used;
    format.bytesPerPixel_ = bitsPerPixel / 8;
    format.mostSignificantByteFirst_ = mostSignificantByteFirst;
    format.framesLayout_ = bitsPerPixel == 32 && masks.red == 0xff0000 && masks.green == 0x00ff00 &&
                           masks.blue == 0x0000ff &&
                           mostSignificantByteFirst == (std::endian::native == std::endian::big);
    return format;
}

void TrueColorFormat::convert(const Frame& frame, PixelRect rect, char* image,
                              int bytesPerLine) const {
    const bool nativeOrder = mostSignificantByteFirst_ == (std::endian::native == std::endian::big);
    for (int y = rect.y; y < rect.bottom(); ++y) {
        const std::uint32_t* from = reinterpret_cast<const std::uint32_t*>(
                                        reinterpret_cast<const char*>(frame.data()) +
                                        std::size_t(y) * std::size_t(frame.strideBytes())) +
                                    rect.x;
        auto* to = reinterpret_cast<unsigned char*>(image) + std::size_t(y) * bytesPerLine +
                   std::size_t(rect.x) * bytesPerPixel_;
        if (nativeOrder && bytesPerPixel_ == 2) {
            for (int x = 0; x < rect.width; ++x, to += 2) {
                const auto pixel = std::uint16_t(pixelOf(from[x]));
                // memcpy works even where `to` is not aligned for the integer.
                std::memcpy(to, &pixel, 2);
            }
        } else if (nativeOrder && bytesPerPixel_ == 4) {
            for (int x = 0; x < rect.width; ++x, to += 4) {
                const std::uint32_t pixel = pixelOf(from[x]);
                std::memcpy(to, &pixel, 4);
            }
        } else {
            for (int x = 0; x < rect.width; ++x, to += bytesPerPixel_) {
                const std::uint32_t pixel = pixelOf(from[x]);
                for (int byte = 0; byte < bytesPerPixel_; ++byte) {
                    // Three-byte pixels come here in either order: the shifts run 16, 8, 0 with
                    // the most significant byte first, else 0, 8, 16.
                    const int shift =
                        8 * (mostSignificantByteFirst_ ? bytesPerPixel_ - 1 - byte : byte);
                    to[byte] = static_cast<unsigned char>(pixel >> shift);
                }
            }
        }
    }
}

}  // namespace orvane
