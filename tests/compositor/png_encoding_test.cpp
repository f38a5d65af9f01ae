// PNG files from encodePng decode to exactly the pixels Cairo's own PNG writer gave before
// (only the compression is ours), for opaque frames and for frames with transparency; and a
// frame over memory it does not own renders and copies like one that owns its pixels.
#include "compositor/png_encoding.h"

#include <cairo/cairo.h>  // the tests see Cairo's headers only through its include folder
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "compositor/compositor.h"
#include "foundation/error.h"
#include "render_helpers.h"

namespace orvane {
namespace {

using namespace orvane::testing;

struct PngBytes {
    std::vector<unsigned char> bytes;
    std::size_t read = 0;
};

cairo_status_t appendChunk(void* closure, const unsigned char* data, unsigned int length) {
    auto* png = static_cast<PngBytes*>(closure);
    png->bytes.insert(png->bytes.end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t readChunk(void* closure, unsigned char* data, unsigned int length) {
    auto* png = static_cast<PngBytes*>(closure);
    if (png->bytes.size() - png->read < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, png->bytes.data() + png->read, length);
    png->read += length;
    return CAIRO_STATUS_SUCCESS;
}

// What Cairo's writer made of a frame: the files Orvane wrote before.
std::vector<unsigned char> cairoPng(const Frame& frame) {
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(frame.data())),
        CAIRO_FORMAT_ARGB32, frame.width(), frame.height(), frame.strideBytes());
    PngBytes png;
    EXPECT_EQ(cairo_surface_write_to_png_stream(surface, appendChunk, &png), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    return png.bytes;
}

// A decoded PNG: its format and every row's bytes.
struct Decoded {
    cairo_format_t format;
    int width, height;
    std::vector<unsigned char> rows;
    friend bool operator==(const Decoded&, const Decoded&) = default;
};

Decoded decode(std::vector<unsigned char> bytes) {
    PngBytes png{std::move(bytes)};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readChunk, &png);
    EXPECT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
    Decoded decoded{cairo_image_surface_get_format(surface),
                    cairo_image_surface_get_width(surface),
                    cairo_image_surface_get_height(surface),
                    {}};
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < decoded.height; ++y)
        decoded.rows.insert(decoded.rows.end(), data + y * stride,
                            data + y * stride + decoded.width * 4);
    cairo_surface_destroy(surface);
    return decoded;
}

Frame frameOf(const LayerRef& root, int width, int height) {
    Compositor c(width, height, 1);
    c.render(*root, 0);
    return c.frame();
}

TEST(PngEncoding, DecodesToThePixelsCairosWriterGave) {
    // Opaque: inks and an edge cut at an angle (anti-aliased levels).
    auto opaque = solidLayer({{0, 0}, {61, 37}}, white);
    auto square = solidLayer({{10, 5}, {25, 20}}, red);
    square->rotationZ = 0.4;
    opaque->addSublayer(square);
    // With transparency: half-transparent and fully transparent pixels, whose premultiplied
    // values must be un-premultiplied with Cairo's rounding.
    auto translucent = solidLayer({{0, 0}, {40, 30}}, {0.2, 0.6, 0.9, 0.5});
    translucent->addSublayer(solidLayer({{5, 5}, {10, 10}}, {1, 0.5, 0, 0.2}));
    Frame noisy(7, 5);  // every alpha and every premultiplied level a pixel can hold
    for (std::size_t i = 0; i < noisy.pixels().size(); ++i) {
        const std::uint32_t a = (i * 37) & 0xff, c = a == 0 ? 0 : (i * 11) % (a + 1);
        noisy.data()[i] = a << 24 | c << 16 | (a - c) << 8 | c / 2;
    }
    const Frame frames[] = {frameOf(opaque, 61, 37), frameOf(translucent, 52, 30), noisy};
    for (const Frame& frame : frames) {
        const Decoded ours = decode(encodePng(frame)), cairos = decode(cairoPng(frame));
        EXPECT_EQ(ours.format, cairos.format) << frame.width();
        EXPECT_TRUE(ours == cairos)
            << "a " << frame.width() << " x " << frame.height() << " frame decodes to other pixels";
    }
    EXPECT_THROW(encodePng(Frame()), InvalidInput);
}

TEST(Frame, OverMemoryRendersAndCopiesLikeAnOwnedFrame) {
    auto root = solidLayer({{0, 0}, {20, 12}}, white);
    root->addSublayer(solidLayer({{3, 2}, {9, 6}}, blue));
    Compositor owned(20, 12, 1);
    owned.render(*root, 0);

    // Rows 24 pixels apart, the spare ones marked so a write past a row shows.
    constexpr int stridePixels = 24;
    std::vector<std::uint32_t> memory(stridePixels * 12, 0x12345678u);
    Compositor over(Frame::over(memory.data(), 20, 12, stridePixels * 4), 1);
    ASSERT_FALSE(over.frame().ownsPixels());
    over.render(*root, 0);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(memory[y * stridePixels + x], owned.frame().pixels()[y * 20 + x])
                << x << "," << y;
        for (int x = 20; x < stridePixels; ++x)
            ASSERT_EQ(memory[y * stridePixels + x], 0x12345678u);
    }
    EXPECT_EQ(over.frame().at(5, 8), owned.frame().at(5, 8));

    const Frame copy = over.frame();  // a copy owns its pixels, rows packed
    EXPECT_TRUE(copy.ownsPixels());
    EXPECT_EQ(copy.pixels(), owned.frame().pixels());
    EXPECT_EQ(decode(encodePng(over.frame())), decode(encodePng(owned.frame())));
    EXPECT_THROW(Frame::over(memory.data(), 20, 12, 79), InvalidInput);  // not whole pixels
    EXPECT_THROW(Frame::over(memory.data(), 20, 12, 76), InvalidInput);  // narrower than a row
}

}  // namespace
}  // namespace orvane
