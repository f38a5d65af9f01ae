// The grain: one 384 x 384 grey noise image, tiled one texel per device pixel over the whole
// screen above the blocks.
#pragma once

#include <memory>

#include "foundation/coordinates.h"
#include "foundation/image.h"
#include "foundation/layer.h"
#include "foundation/random.h"

namespace orvane {

inline constexpr int grainSide = 384;  // pixels of the grain image per side

// Draws the image's bytes from `rng`: two unit() per byte, 294,912 in all, in pixel order;
// each byte the mean of its two draws, so the values lie in a triangle around 127.5.
// Throws orvane::Error if the image cannot be made.
std::shared_ptr<const GreyImage> drawGrain(SplitMix64& rng);

// Fills `grain` with tiles of `image`, row by row from the bottom, 384 / scale points each,
// covering `size`; then sets the grain's opacity. Draws nothing.
void tileGrain(Layer& grain, const std::shared_ptr<const GreyImage>& image, Size size,
               double scale);

}  // namespace orvane
