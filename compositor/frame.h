// A rendered picture in device pixels: row 0 at the top, 32-bit premultiplied ARGB in native
// byte order (B, G, R, A in memory on little-endian machines), the format Cairo, SDL
// (ARGB8888), X11 (24/32-bit TrueColor) and ffmpeg ("bgra") all take without conversion.
//
// A frame owns its pixels, or lies over memory it does not own (a host's shared-memory image,
// so the compositor draws straight into what the window system shows). A copy always owns
// its pixels; a move keeps what it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "compositor/pixel_rect.h"

namespace orvane {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

class Frame {
  public:
    Frame() = default;
    // Transparent black; orvane::InvalidInput for a negative size.
    Frame(int width, int height);
    // Over `height` rows of `width` pixels at `pixels`, `strideBytes` apart (a multiple of 4,
    // at least width * 4). The memory must outlive the frame. InvalidInput for a bad size.
    static Frame over(std::uint32_t* pixels, int width, int height, int strideBytes);

    Frame(const Frame& other);
    Frame& operator=(const Frame& other);
    Frame(Frame&& other) noexcept;
    Frame& operator=(Frame&& other) noexcept;
    ~Frame() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    int strideBytes() const { return strideBytes_; }
    std::uint32_t* data() { return data_; }
    const std::uint32_t* data() const { return data_; }
    // The pixels of a frame that owns them, rows packed; empty for a frame over memory.
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    bool ownsPixels() const { return data_ == pixels_.data(); }

    // Un-premultiplied colour of one pixel (x right, y down from the top-left).
    Rgba8 at(int x, int y) const;

    // Writes a PNG (encodePng). orvane::Unavailable ("cannot write 'PATH': reason", the reason
    // errno's message) when the file cannot be written, InvalidInput for an empty frame; a file it
    // created is removed again rather than left truncated.
    void writePng(const std::string& path) const;

  private:
    // Row by row: `other` may lie over memory with a wider stride; this frame has the same size.
    void copyRowsFrom(const Frame& other);
    int width_ = 0, height_ = 0;
    int strideBytes_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::uint32_t* data_ = nullptr;  // pixels_.data() or the memory the frame lies over
};

// Writes `bytes` to the file at `path`, failing as Frame::writePng does.
void writeFile(const std::string& path, std::span<const unsigned char> bytes);

}  // namespace orvane
