/*
 * Holds a picture as 32-bit pixels and saves it as a PNG. The code reaches pixels through data_
 * and strideBytes_, whether they sit in pixels_ or in a caller's memory, and ownership is judged
 * by comparing data_ with pixels_.data(). Copies therefore end up packed and owned, while moves
 * have to carry the pointer and the vector across together. Saving encodes the whole frame first,
 * then hands the bytes to writeFile.
 */
#include "compositor/frame.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <utility>

#include "compositor/png_encoding.h"
#include "foundation/error.h"

namespace orvane {

Frame::Frame(int width, int height) : width_(width), height_(height), strideBytes_(width * 4) {
    // Checked before the resize, where a negative side converted to size_t would become a huge
    // count.
    if (width < 0 || height < 0) throw InvalidInput("frame size must not be negative");
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    data_ = pixels_.data();
}

Frame Frame::over(std::uint32_t* pixels, int width, int height, int strideBytes) {
    if (width < 0 || height < 0) throw InvalidInput("frame size must not be negative");
    // Dividing the stride avoids overflow in width * 4. For width 100, a stride of 400 passes and
    // 396 fails, as 99 < 100; negative strides fail too.
    if (strideBytes % 4 != 0 || strideBytes / 4 < width)
        throw InvalidInput("frame rows must be whole pixels apart, at least a row wide");
    if (!pixels && width > 0 && height > 0) throw InvalidInput("frame over no memory");
    Frame frame;
    frame.width_ = width;
    frame.height_ = height;
    frame.strideBytes_ = strideBytes;
    frame.data_ = pixels;
    return frame;
}

// Packs rows as it copies: the destination steps by width_ pixels, the source by its own stride.
// This frame must already own width_ * height_ pixels.
void Frame::copyRowsFrom(const Frame& other) {
    const std::size_t rowBytes = std::size_t(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::memcpy(data_ + std::size_t(y) * std::size_t(width_),
                    reinterpret_cast<const unsigned char*>(other.data_) +
                        std::size_t(y) * std::size_t(other.strideBytes_),
                    rowBytes);
}

Frame::Frame(const Frame& other) : Frame(other.width_, other.height_) { copyRowsFrom(other); }

Frame& Frame::operator=(const Frame& other) {
    if (this == &other) return *this;
    // A frame of the same size keeps its memory: a queue of frames copies one in each time.
    if (!ownsPixels() || width_ != other.width_ || height_ != other.height_) {
        *this = Frame(other);
        return *this;
    }
    copyRowsFrom(other);
    return *this;
}

Frame::Frame(Frame&& other) noexcept { *this = std::move(other); }

Frame& Frame::operator=(Frame&& other) noexcept {
    if (this == &other) return *this;
    // Must be read before pixels_ moves, since ownsPixels() compares against that vector.
    const bool owned = other.ownsPixels();
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    strideBytes_ = std::exchange(other.strideBytes_, 0);
    pixels_ = std::move(other.pixels_);
    other.pixels_.clear();
    data_ = owned ? pixels_.data() : other.data_;
    other.data_ = nullptr;
    return *this;
}

// Does no bounds check, so x and y must lie inside the frame.
Rgba8 Frame::at(int x, int y) const {
    std::uint32_t p =
        reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const unsigned char*>(data_) +
                                               std::size_t(y) * std::size_t(strideBytes_))[x];
    std::uint8_t a = p >> 24;
    auto unpremultiply = [a](std::uint32_t c) -> std::uint8_t {
        // Adding a / 2 rounds to nearest: c = 64 with a = 128 gives (16320 + 64) / 128 = 128. Zero
        // alpha has no colour to recover and would divide by zero.
        return a == 0 ? 0 : static_cast<std::uint8_t>((c * 255 + a / 2) / a);
    };
    return {unpremultiply((p >> 16) & 0xff), unpremultiply((p >> 8) & 0xff),
            unpremultiply(p & 0xff), a};
}

namespace {

[[noreturn]] void cannotWrite(const std::string& path, const std::string& reason) {
    throw Unavailable("cannot write '" + path + "': " + reason);
}

}  // namespace

void Frame::writePng(const std::string& path) const {
    if (width_ <= 0 || height_ <= 0)
        throw InvalidInput("cannot write '" + path + "': the frame is empty");
    writeFile(path, encodePng(*this));
}

void writeFile(const std::string& path, std::span<const unsigned char> bytes) {
    std::error_code ignored;
    // Asked before fopen, because "wb" creates the file and the answer would then be yes either
    // way.
    const bool existed = std::filesystem::exists(path, ignored);
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        const int opened = errno;
        cannotWrite(path, std::strerror(opened != 0 ? opened : EIO));
    }
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The first failure is kept through the later steps; EIO stands in when the library left errno
    // at 0.
    int failure = written ? 0 : (errno != 0 ? errno : EIO);
    errno = 0;
    // Buffered bytes may reach the device only here or in fclose, so a full disk can show up after
    // fwrite succeeded.
    const bool flushed = std::fflush(file) == 0;
    if (failure == 0 && !flushed) failure = errno != 0 ? errno : EIO;
    errno = 0;
    const bool closed = std::fclose(file) == 0;
    if (failure == 0 && !closed) failure = errno != 0 ? errno : EIO;
    if (failure == 0) return;

    // A truncated PNG is worse than none; but never remove what was there before (it may be
    // a device such as /dev/full).
    if (!existed) std::remove(path.c_str());
    cannotWrite(path, std::strerror(failure));
}

}  // namespace orvane
