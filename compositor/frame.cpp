#include "compositor/frame.h"

#include <cairo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "compositor/internal/cairo_status.h"
#include "foundation/error.h"

namespace orvane {

Frame::Frame(int width, int height) : width_(width), height_(height) {
    if (width < 0 || height < 0) throw InvalidInput("frame size must not be negative");
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

Rgba8 Frame::at(int x, int y) const {
    std::uint32_t p = pixels_[static_cast<std::size_t>(y) * width_ + x];
    std::uint8_t a = p >> 24;
    auto unpremultiply = [a](std::uint32_t c) -> std::uint8_t {
        return a == 0 ? 0 : static_cast<std::uint8_t>((c * 255 + a / 2) / a);
    };
    return {unpremultiply((p >> 16) & 0xff), unpremultiply((p >> 8) & 0xff),
            unpremultiply(p & 0xff), a};
}

namespace {

// Cairo's stdio writer loses errno; this one keeps the first failure's.
struct PngSink {
    std::FILE* file = nullptr;
    int writeErrno = 0;
};

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<PngSink*>(closure);
    if (std::fwrite(data, 1, length, sink->file) != length) {
        if (sink->writeErrno == 0) sink->writeErrno = errno != 0 ? errno : EIO;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

[[noreturn]] void cannotWrite(const std::string& path, const std::string& reason) {
    throw Unavailable("cannot write '" + path + "': " + reason);
}

}  // namespace

void Frame::writePng(const std::string& path) const {
    if (width_ <= 0 || height_ <= 0)
        throw InvalidInput("cannot write '" + path + "': the frame is empty");

    // Cairo only reads the pixels here; the cast is for its non-const signature.
    auto* bytes = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels_.data()));
    cairo_surface_t* surface = cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_ARGB32,
                                                                   width_, height_, strideBytes());
    if (const cairo_status_t status = cairo_surface_status(surface)) {
        cairo_surface_destroy(surface);
        compositing::throwIfFailed(status, "cannot write '" + path + "'");
    }

    std::error_code ignored;
    const bool existed = std::filesystem::exists(path, ignored);
    errno = 0;
    PngSink sink{std::fopen(path.c_str(), "wb")};
    if (!sink.file) {
        int opened = errno;
        cairo_surface_destroy(surface);
        cannotWrite(path, std::strerror(opened != 0 ? opened : EIO));
    }
    cairo_status_t status = cairo_surface_write_to_png_stream(surface, writeChunk, &sink);
    cairo_surface_destroy(surface);
    errno = 0;
    bool flushed = std::fflush(sink.file) == 0;
    int flushErrno = errno;
    bool closed = std::fclose(sink.file) == 0 && flushed;

    if (sink.writeErrno == 0 && status == CAIRO_STATUS_SUCCESS && closed) return;

    // A truncated PNG is worse than none; but never remove what was there before (it may be
    // a device such as /dev/full).
    if (!existed) std::remove(path.c_str());
    if (sink.writeErrno != 0) cannotWrite(path, std::strerror(sink.writeErrno));
    if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
    if (status != CAIRO_STATUS_SUCCESS) cannotWrite(path, cairo_status_to_string(status));
    cannotWrite(path, std::strerror(flushErrno != 0 ? flushErrno : EIO));
}

}  // namespace orvane
