#include "compositor/frame.h"

namespace orvane {

Frame::Frame(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {}

Rgba8 Frame::at(int x, int y) const {
    std::uint32_t p = pixels_[static_cast<std::size_t>(y) * width_ + x];
    std::uint8_t a = p >> 24;
    auto unpremultiply = [a](std::uint32_t c) -> std::uint8_t {
        return a == 0 ? 0 : static_cast<std::uint8_t>((c * 255 + a / 2) / a);
    };
    return {unpremultiply((p >> 16) & 0xff), unpremultiply((p >> 8) & 0xff), unpremultiply(p & 0xff),
            a};
}

// Filled in with the compositor.
bool Frame::writePng(const std::string&, std::string* error) const {
    if (error) *error = "PNG output not built yet";
    return false;
}

}  // namespace orvane
