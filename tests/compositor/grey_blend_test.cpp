// The direct grey blend: its vectorised loop against the per-pixel formula, and Cairo's own
// rounding of opacities.
#include "compositor/grey_blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/random.h"

namespace orvane {
namespace {

// Rows are packed, so the stride equals the width. The generator is passed by reference and the
// caller goes on with its sequence; with a fixed seed every run sees the same bytes.
std::shared_ptr<const GreyImage> noise(int width, int height, SplitMix64& rng) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng.next() >> 56);
    return GreyImage::make(width, height, width, bytes);
}

TEST(GreyBlend, LoopEqualsThePerPixelFormulaAndTouchesOnlyItsArea) {
    // An odd image size and areas cutting it and the frame, so the loop's vector body and its
    // scalar tail both run; every channel value against every alpha that matters.
    SplitMix64 rng(11);
    const auto image = noise(37, 23, rng);
    struct Case {
        PixelRect area;
        int originX, originY;
    };
    for (int alpha : {0, 1, 17, 128, 254, 255}) {
        // The 37 x 23 image at (5, 3) covers columns 5 to 41 and rows 3 to 25. The four cases take
        // it whole, cut it by the area, let it hang over the frame's left and bottom edges, and
        // leave a strip two pixels wide at columns 40 and 41.
        for (Case k : {Case{{0, 0, 64, 40}, 5, 3}, Case{{9, 4, 21, 30}, 5, 3},
                       Case{{-10, -10, 100, 100}, -7, 30}, Case{{40, 0, 10, 10}, 5, 3}}) {
            SCOPED_TRACE(::testing::Message() << "alpha " << alpha << " area " << k.area.x << ","
                                              << k.area.y << " origin " << k.originX);
            Frame frame(50, 40);
            // Random words need not be valid premultiplied colours; channels larger than alpha
            // must match the formula too.
            std::generate(frame.data(), frame.data() + frame.pixels().size(),
                          [&] { return static_cast<std::uint32_t>(rng.next()); });
            const std::vector<std::uint32_t> before = frame.pixels();
            GreyOverlay(*image, static_cast<std::uint8_t>(alpha))
                .blendInto(frame, k.area, k.originX, k.originY);
            // Pixels may change only where the area and the placed image meet. The loops below
            // stay within the frame, which supplies the third limit.
            const PixelRect placed =
                k.area.intersected({k.originX, k.originY, image->width, image->height});
            for (int y = 0; y < frame.height(); ++y) {
                for (int x = 0; x < frame.width(); ++x) {
                    const std::uint32_t old = before[y * frame.width() + x];
                    const bool inside = placed.overlaps({x, y, 1, 1});
                    const std::uint32_t want =
                        inside ? blendGreyPixelReference(
                                     old, image->at(x - k.originX, y - k.originY), alpha)
                               : old;
                    ASSERT_EQ(frame.pixels()[y * frame.width() + x], want) << x << "," << y;
                }
            }
        }
    }
}

TEST(GreyBlend, RegionByRegionEqualsOnePass) {
    SplitMix64 rng(5);
    const auto image = noise(31, 17, rng);
    const GreyOverlay overlay(*image, 17);
    Frame whole(40, 30), pieces(40, 30);
    std::generate(whole.data(), whole.data() + whole.pixels().size(),
                  [&] { return static_cast<std::uint32_t>(rng.next()); });
    std::copy(whole.pixels().begin(), whole.pixels().end(), pieces.data());
    overlay.blendInto(whole, {0, 0, 40, 30}, 4, 6);
    // The four rectangles tile the 40 x 30 frame without gap or overlap, since a pixel blended
    // twice would differ. Their edges at columns 13 and 14 start rows at different offsets and
    // include a piece one pixel wide.
    for (PixelRect r : {PixelRect{0, 0, 13, 30}, PixelRect{13, 0, 27, 11}, PixelRect{13, 11, 1, 19},
                        PixelRect{14, 11, 26, 19}})
        overlay.blendInto(pieces, r, 4, 6);
    EXPECT_EQ(whole.pixels(), pieces.pixels());
}

TEST(GreyBlend, FrameOverWiderRowsIsBlendedWhereItsRowsLie) {
    // A host's image may pad its rows: the blend must step by the stride, not the width, and
    // leave the padding alone.
    SplitMix64 rng(9);
    const auto image = noise(13, 9, rng);
    const GreyOverlay overlay(*image, 17);
    // Each row holds 20 pixels and 7 spare words, so stepping by the width would drift further off
    // with every row.
    constexpr int width = 20, height = 12, strideWords = 27;
    std::vector<std::uint32_t> padded(strideWords * height);
    std::generate(padded.begin(), padded.end(),
                  [&] { return static_cast<std::uint32_t>(rng.next()); });
    const std::vector<std::uint32_t> before = padded;
    Frame packed(width, height);
    for (int y = 0; y < height; ++y)
        std::copy_n(before.begin() + y * strideWords, width, packed.data() + y * width);
    // This frame works directly on the padded words, so the result is read from there; the packed
    // copy gives the expected pixels.
    Frame over = Frame::over(padded.data(), width, height, strideWords * 4);
    overlay.blendInto(over, {0, 0, width, height}, 3, 2);
    overlay.blendInto(packed, {0, 0, width, height}, 3, 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < strideWords; ++x) {
            const std::uint32_t want =
                x < width ? packed.pixels()[y * width + x] : before[y * strideWords + x];
            ASSERT_EQ(padded[y * strideWords + x], want) << x << "," << y;
        }
    }
}

TEST(GreyBlend, ReferenceIsPixmanOverThroughASolidMask) {
    // Opaque white at 17 over opaque black: 17 everywhere but alpha; over nothing: 17 in all.
    EXPECT_EQ(blendGreyPixelReference(0xff000000u, 255, 17), 0xff111111u);
    EXPECT_EQ(blendGreyPixelReference(0x00000000u, 255, 17), 0x11111111u);
    // A mask of 0 changes nothing, while 255 with an opaque grey replaces the old pixel
    // altogether: 200 is 0xc8 in each colour channel.
    EXPECT_EQ(blendGreyPixelReference(0x80402010u, 200, 0), 0x80402010u);
    EXPECT_EQ(blendGreyPixelReference(0x80402010u, 200, 255), 0xffc8c8c8u);
}

TEST(GreyBlend, OpacityBecomesTheMaskByteCairoUses) {
    // 0.07 * 255 is 17.85, so the byte is cut down, not rounded to 18; one level more would make
    // the direct blend differ from Cairo's.
    EXPECT_EQ(maskByteForOpacity(0.07f), 17);  // the grain
    EXPECT_EQ(maskByteForOpacity(1), 255);
}

}  // namespace
}  // namespace orvane
