/*
 * Makes the noise image from random draws, then covers an area with sublayers that all share that
 * one image.
 */
#include "scene/grain.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "scene/tuning.h"

namespace orvane {

std::shared_ptr<const GreyImage> drawGrain(SplitMix64& rng) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(grainSide) * grainSide);
    for (auto& byte : bytes) {
        double u1 = rng.unit();
        double u2 = rng.unit();
        // The mean of two draws scaled to 0..255: 0.25 and 0.75 give 127.5, stored as 127.
        double v = (u1 + u2) * 0.5 * 255;
        byte = static_cast<std::uint8_t>(std::clamp(std::trunc(v), 0.0, 255.0));
    }
    return GreyImage::make(grainSide, grainSide, grainSide, bytes);
}

void tileGrain(Layer& grain, const std::shared_ptr<const GreyImage>& image, Size size,
               double scale) {
    // One texel per device pixel.
    const double tile = grainSide / scale;
    // Tiles start at the origin and the last ones may overhang: at scale 2 a tile is 192 points,
    // so a width of 500 takes columns at 0, 192 and 384, reaching 576.
    if (size.width > 0 && size.height > 0) {
        for (std::int64_t row = 0; tile * static_cast<double>(row) < size.height; ++row) {
            for (std::int64_t col = 0; tile * static_cast<double>(col) < size.width; ++col) {
                const double x = tile * static_cast<double>(col),
                             y = tile * static_cast<double>(row);
                auto layer = Layer::make("grain tile");
                layer->setFrame({{x, y}, {tile, tile}});
                layer->contents = image;
                // Nearest sampling keeps each texel a hard-edged pixel instead of blending it with
                // its neighbours.
                layer->magnificationFilter = MagnificationFilter::nearest;
                grain.addSublayer(layer);
            }
        }
    }
    grain.opacity = tuning::construction::grainOpacity;
}

}  // namespace orvane
