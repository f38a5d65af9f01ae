// Pixel layouts of TrueColor visuals, including those no test server offers (24 bits a pixel,
// most significant byte first): each colour lands in its own channel's bits, rounded to the
// nearest level, in the image's byte order.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "host/x11/truecolor_format.h"

namespace orvane {
namespace {

TEST(TrueColorFormat, RefusesLayoutsItCannotWrite) {
    struct Case {
        ChannelMasks masks;
        int depth, bitsPerPixel;
    };
    const Case cases[] = {
        {{0xf0f000, 0x00ff00, 0x0000ff}, 24, 32},  // red in two runs
        {{0xff0000, 0x01ff00, 0x0000ff}, 24, 32},  // red and green overlap
        {{0xff0000, 0x00ff00, 0}, 24, 32},         // no blue
        {{0x7, 0x38, 0xc0}, 8, 8},                 // 8 bits a pixel
        {{0xff000000, 0xff0000, 0xff00}, 24, 32},  // past the depth
        {{0x3ff00000, 0xffc00, 0x3ff}, 30, 24},    // a depth the pixel cannot hold
    };
    for (const Case& c : cases)
        EXPECT_FALSE(TrueColorFormat::of(c.masks, c.depth, c.bitsPerPixel, false))
            << std::hex << c.masks.red << " " << c.masks.green << " " << c.masks.blue;
}

TEST(TrueColorFormat, WritesEachChannelInItsBitsAndByteOrder) {
    // One row: red, green, blue, white, and a colour between levels (0x80 of 255).
    Frame frame(5, 1);
    const std::uint32_t argb[] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff, 0xff808080};
    for (int x = 0; x < 5; ++x) frame.data()[x] = argb[x];

    struct Case {
        const char* name;
        ChannelMasks masks;
        int depth, bitsPerPixel;
        bool mostSignificantByteFirst;
        std::vector<std::uint32_t> pixels;  // what each should become
    };
    const Case cases[] = {
        {"565", {0xf800, 0x07e0, 0x001f}, 16, 16, false, {0xf800, 0x07e0, 0x001f, 0xffff, 0x8410}},
        {"555 MSB first",
         {0x7c00, 0x03e0, 0x001f},
         15,
         16,
         true,
         {0x7c00, 0x03e0, 0x001f, 0x7fff, 0x4210}},
        {"30-bit BGR",
         {0x3ff, 0xffc00, 0x3ff00000},
         30,
         32,
         false,
         {0x3ff, 0xffc00, 0x3ff00000, 0x3fffffff, 0x20280a02}},
        {"24 in 3 bytes MSB first",
         {0xff0000, 0x00ff00, 0x0000ff},
         24,
         24,
         true,
         {0xff0000, 0x00ff00, 0x0000ff, 0xffffff, 0x808080}},
        {"32 with alpha",
         {0xff0000, 0x00ff00, 0x0000ff},
         32,
         32,
         false,
         {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff, 0xff808080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto format =
            TrueColorFormat::of(c.masks, c.depth, c.bitsPerPixel, c.mostSignificantByteFirst);
        ASSERT_TRUE(format);
        const int bytes = c.bitsPerPixel / 8;
        std::vector<char> image(std::size_t(bytes) * 5 + 3, 0x55);  // 3 bytes past the row
        format->convert(frame, {0, 0, 5, 1}, image.data(), bytes * 5);
        for (int x = 0; x < 5; ++x) {
            std::uint32_t got = 0;
            for (int b = 0; b < bytes; ++b) {
                const auto byte = std::uint32_t(static_cast<unsigned char>(image[x * bytes + b]));
                got |= byte << 8 * (c.mostSignificantByteFirst ? bytes - 1 - b : b);
            }
            EXPECT_EQ(got, c.pixels[x]) << "pixel " << x << ": " << std::hex << got;
        }
        for (std::size_t i = std::size_t(bytes) * 5; i < image.size(); ++i)
            EXPECT_EQ(image[i], 0x55) << "wrote past the rectangle";
    }
}

TEST(TrueColorFormat, OnlyTheFramesOwnLayoutIsDrawnInPlace) {
    const bool little = std::endian::native == std::endian::little;
    EXPECT_TRUE(TrueColorFormat::of({0xff0000, 0xff00, 0xff}, 24, 32, !little)->isFramesLayout());
    EXPECT_TRUE(TrueColorFormat::of({0xff0000, 0xff00, 0xff}, 32, 32, !little)->isFramesLayout());
    EXPECT_FALSE(TrueColorFormat::of({0xff0000, 0xff00, 0xff}, 24, 32, little)->isFramesLayout());
    EXPECT_FALSE(TrueColorFormat::of({0xff, 0xff00, 0xff0000}, 24, 32, !little)->isFramesLayout());
    EXPECT_FALSE(
        TrueColorFormat::of({0x3ff00000, 0xffc00, 0x3ff}, 30, 32, !little)->isFramesLayout());
    EXPECT_FALSE(TrueColorFormat::of({0xff0000, 0xff00, 0xff}, 24, 24, !little)->isFramesLayout());
}

}  // namespace
}  // namespace orvane
