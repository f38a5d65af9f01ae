#include "compositor/png_encoding.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstring>
#include <new>

#include "foundation/error.h"

namespace orvane {

namespace {

// Fast over small: zlib's level 1 and one fixed filter instead of libpng's per-row trial of
// all five. Measured on 60 frames of a 1920 x 1080 show (CPU of the whole render, files):
// "up" 1.6 s, 40.5 MB; "sub" about the same, 40.9 MB; none 1.6 times the time, 61 MB (zlib
// works harder on unfiltered grain); all five (libpng's choice) twice the time, 41.3 MB;
// zlib's run-length strategy 1.9 times the time, 194 MB.
constexpr int compressionLevel = 1;
constexpr int rowFilter = PNG_FILTER_UP;

bool isOpaque(const Frame& frame) {
    for (int y = 0; y < frame.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const unsigned char*>(frame.data()) +
            std::size_t(y) * std::size_t(frame.strideBytes()));
        std::uint32_t all = 0xff000000u;
        for (int x = 0; x < frame.width(); ++x) all &= row[x];
        if (all != 0xff000000u) return false;
    }
    return true;
}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    bool appended = true;
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        appended = false;  // no exception may cross libpng's C frames
    }
    if (!appended) png_error(png, "out of memory");
}
void noFlush(png_structp) {}

// Straight RGBA bytes of one row, as Cairo writes a frame with any transparency.
void unpremultiplyRow(const std::uint32_t* pixels, int width, unsigned char* out) {
    for (int x = 0; x < width; ++x, out += 4) {
        const std::uint32_t p = pixels[x];
        const std::uint32_t a = p >> 24;
        if (a == 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            continue;
        }
        out[0] = static_cast<unsigned char>((((p >> 16) & 0xff) * 255 + a / 2) / a);
        out[1] = static_cast<unsigned char>((((p >> 8) & 0xff) * 255 + a / 2) / a);
        out[2] = static_cast<unsigned char>(((p & 0xff) * 255 + a / 2) / a);
        out[3] = static_cast<unsigned char>(a);
    }
}

// Only trivially destructible locals live here: libpng reports errors by longjmp.
bool encodeInto(const Frame& frame, bool opaque, std::vector<unsigned char>& out,
                std::vector<unsigned char>& row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_compression_level(png, compressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, rowFilter);
    png_set_IHDR(png, info, png_uint_32(frame.width()), png_uint_32(frame.height()), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color_16 white{};
    white.red = white.green = white.blue = white.gray = 0xff;
    png_set_bKGD(png, info, &white);  // as Cairo writes
    png_write_info(png, info);
    // Opaque on a little-endian machine: the frame's B, G, R, A bytes are RGB once libpng
    // drops the fourth and swaps the first three, so rows go in without a copy.
    const bool direct = opaque && std::endian::native == std::endian::little;
    if (direct) {
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        png_set_bgr(png);
    }
    const auto* base = reinterpret_cast<const unsigned char*>(frame.data());
    for (int y = 0; y < frame.height(); ++y) {
        const unsigned char* source = base + std::size_t(y) * std::size_t(frame.strideBytes());
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(source);
        if (direct) {
            png_write_row(png, source);
            continue;
        }
        if (opaque) {
            for (int x = 0; x < frame.width(); ++x) {
                row[std::size_t(x) * 3 + 0] = static_cast<unsigned char>(pixels[x] >> 16);
                row[std::size_t(x) * 3 + 1] = static_cast<unsigned char>(pixels[x] >> 8);
                row[std::size_t(x) * 3 + 2] = static_cast<unsigned char>(pixels[x]);
            }
        } else {
            unpremultiplyRow(pixels, frame.width(), row.data());
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<unsigned char> encodePng(const Frame& frame) {
    if (frame.width() <= 0 || frame.height() <= 0) throw InvalidInput("the frame is empty");
    const bool opaque = isOpaque(frame);
    std::vector<unsigned char> out;
    // Grain defeats most compression: about half the raw size is typical at level 1.
    out.reserve(std::size_t(frame.width()) * std::size_t(frame.height()) * 2);
    std::vector<unsigned char> row(std::size_t(frame.width()) * 4);
    if (!encodeInto(frame, opaque, out, row)) throw std::bad_alloc();
    return out;
}

}  // namespace orvane
