// A rendered picture in device pixels: row 0 at the top, 32-bit premultiplied ARGB in native
// byte order (B, G, R, A in memory on little-endian machines), the format Cairo, SDL
// (ARGB8888), X11 (24/32-bit TrueColor) and ffmpeg ("bgra") all take without conversion.
#pragma once

#include <cstdint>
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

    int width() const { return width_; }
    int height() const { return height_; }
    int strideBytes() const { return width_ * 4; }
    std::uint32_t* data() { return pixels_.data(); }
    const std::uint32_t* data() const { return pixels_.data(); }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }

    // Un-premultiplied colour of one pixel (x right, y down from the top-left).
    Rgba8 at(int x, int y) const;

    // Writes a PNG. orvane::Unavailable ("cannot write 'PATH': reason", the reason errno's
    // message) when the file cannot be written, InvalidInput for an empty frame; a file it
    // created is removed again rather than left truncated.
    void writePng(const std::string& path) const;

  private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace orvane
