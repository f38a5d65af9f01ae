// What Cairo itself makes of one pixel: the compositor asks rather than reproduces Cairo's
// rounding of colours and opacities, whatever its version. Internal to the compositor.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "compositor/internal/cairo_status.h"

namespace orvane::compositing {

// The premultiplied ARGB32 pixel `paint` leaves on one transparent pixel; orvane::Error
// ("CONTEXT: …") when Cairo fails.
template <typename Paint>
std::uint32_t probePixel(Paint paint, const std::string& context) {
    cairo_surface_t* probe = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(probe);
    paint(cr);
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(probe);
    std::uint32_t pixel = 0;
    if (status == CAIRO_STATUS_SUCCESS && cairo_surface_status(probe) == CAIRO_STATUS_SUCCESS)
        pixel = *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(probe));
    cairo_surface_destroy(probe);
    throwIfFailed(status, context);
    return pixel;
}

}  // namespace orvane::compositing
