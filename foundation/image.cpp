/*
 * Copies a caller's grey bytes, whose rows may end in padding, into a tightly packed image that is
 * handed out as const, so layers can share it.
 */
#include "foundation/image.h"

#include <algorithm>

#include "foundation/error.h"

namespace orvane {

std::shared_ptr<const GreyImage> GreyImage::make(int width, int height, int bytesPerRow,
                                                 const std::vector<std::uint8_t>& bytes) {
    if (width <= 0 || height <= 0 || bytesPerRow < width)
        throw InvalidInput("grey image: sizes must be positive and rows at least as wide");
    // The last row needs no padding: width 3, height 2 and bytesPerRow 4 ask for 4 * 1 + 3 = 7
    // bytes.
    if (bytes.size() < static_cast<std::size_t>(bytesPerRow) * (height - 1) + width)
        throw InvalidInput("grey image: the bytes do not cover the image");
    auto image = std::make_shared<GreyImage>();
    image->width = width;
    image->height = height;
    image->pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(y) * bytesPerRow, width,
                    image->pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
    return image;
}

}  // namespace orvane
