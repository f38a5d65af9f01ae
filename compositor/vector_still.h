// A layer tree as it shows at a media time, as one page of a vector file (SVG or PDF) drawn
// through Cairo's vector surfaces by the compositor's own painter: shapes and backgrounds as
// paths, clips as clip paths, masks as soft masks, faded layers as groups with an opacity.
// Contents images are embedded once each, in grey; the grain (a faded grid of tiles of one image)
// is one repeating image pattern over its rectangle, so the file does not grow with the page.
//
// The page is `size` points, one point per unit of the tree (an SVG measures it in CSS px, a
// PDF in PDF points); the tree's own tile sizes decide how fine an image's texels are, as in
// a frame rendered at the same backing scale. Nothing here is rasterised unless Cairo cannot
// express an operation; such a fallback is drawn at `scale` pixels per point.
#pragma once

#include <vector>

#include "foundation/coordinates.h"
#include "foundation/layer.h"

namespace orvane {

enum class VectorFormat { svg, pdf };

// The file's bytes. orvane::InvalidInput for a size that is not finite and at least one point
// or a scale that is not finite and positive; orvane::Error when Cairo fails
// (std::bad_alloc when out of memory).
std::vector<unsigned char> encodeVectorStill(const Layer& root, double time, Size size,
                                             double scale, VectorFormat format);

}  // namespace orvane
