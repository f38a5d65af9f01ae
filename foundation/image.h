// An 8-bit grey image without alpha; row 0 is the top row as displayed.
// Shared, immutable: many layers may show the one image.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace orvane {

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row-major, width bytes per row

    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

    // InvalidInput when the sizes are not positive or the bytes do not cover the image.
    static std::shared_ptr<const GreyImage> make(int width, int height, int bytesPerRow,
                                                 const std::vector<std::uint8_t>& bytes);
};

}  // namespace orvane
