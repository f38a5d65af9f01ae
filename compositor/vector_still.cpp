#include "compositor/vector_still.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "compositor/internal/cairo_status.h"
#include "compositor/internal/image_cache.h"
#include "compositor/internal/repeated_tiles.h"
#include "compositor/internal/tree_painting.h"
#include "foundation/error.h"

namespace orvane {

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* createPage(VectorFormat format, Size size, std::vector<unsigned char>& bytes) {
    if (format == VectorFormat::pdf) {
        cairo_surface_t* surface =
            cairo_pdf_surface_create_for_stream(appendBytes, &bytes, size.width, size.height);
        // No creation date (Cairo would read the clock): the same still, the same bytes.
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
        return surface;
    }
    cairo_surface_t* surface =
        cairo_svg_surface_create_for_stream(appendBytes, &bytes, size.width, size.height);
    // A point of the tree is a CSS pixel, as it is a pixel of a scale-1 still: a browser then
    // shows the page at the PNG's size.
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    return surface;
}

}  // namespace

std::vector<unsigned char> encodeVectorStill(const Layer& root, double time, Size size,
                                             double scale, VectorFormat format) {
    if (!(std::isfinite(size.width) && std::isfinite(size.height) && size.width >= 1 &&
          size.height >= 1))
        throw InvalidInput("a vector page must be at least one point on each side and finite");
    if (!(std::isfinite(scale) && scale > 0))
        throw InvalidInput("a vector page's scale must be finite and positive");

    // 1. A page over a growing buffer; Cairo writes into it as it goes and at the finish.
    std::vector<unsigned char> bytes;
    cairo_surface_t* surface = createPage(format, size, bytes);
    if (const cairo_status_t status = cairo_surface_status(surface)) {
        cairo_surface_destroy(surface);
        compositing::throwIfFailed(status, "vector still");
    }
    cairo_surface_set_fallback_resolution(surface, 72 * scale, 72 * scale);
    cairo_t* cr = cairo_create(surface);

    // 2. The tree, points with y up to the page's points with y down.
    const Affine device{1, 0, 0, -1, 0, size.height};
    // The painter's clip bookkeeping counts in ints; beyond this nothing is culled anyway.
    auto side = [](double points) { return int(std::min(std::ceil(points), double(1 << 29))); };
    const PixelRect page{0, 0, side(size.width), side(size.height)};
    compositing::ImageCache images(compositing::ImageCache::Embedding::greyPng);
    compositing::RepeatedTilesPainter tiles(images);
    compositing::paintTreeLiterally(cr, root, time, device, page, images, &tiles);

    // 3. The finish writes what is left (for a PDF, most of it).
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    compositing::throwIfFailed(status, "vector still");
    return bytes;
}

}  // namespace orvane
