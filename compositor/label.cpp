#include "compositor/label.h"

#include <cairo.h>

#include <string>

#include "compositor/internal/cairo_status.h"

namespace orvane {

void drawLabel(Frame& frame, std::string_view text, double centerX, double baselineY,
               double sizePixels, double maxWidthPixels, Color color) {
    if (frame.width() <= 0 || frame.height() <= 0 || text.empty()) return;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(frame.data()), CAIRO_FORMAT_ARGB32, frame.width(),
        frame.height(), frame.strideBytes());
    // A context over a failed surface is in error and draws nothing; its status says so below.
    cairo_t* cr = cairo_create(surface);
    const std::string line(text);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, sizePixels);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, line.c_str(), &extents);
    if (extents.x_advance > maxWidthPixels && extents.x_advance > 0) {
        cairo_set_font_size(cr, sizePixels * maxWidthPixels / extents.x_advance);
        cairo_text_extents(cr, line.c_str(), &extents);
    }
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    cairo_move_to(cr, centerX - extents.x_advance * 0.5, baselineY);
    cairo_show_text(cr, line.c_str());
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    compositing::throwIfFailed(status, "label");
}

}  // namespace orvane
