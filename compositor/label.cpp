/*
 * Writes a single line of text straight into a frame's pixels by wrapping them in a Cairo image
 * surface, so no copy is made and the frame's memory must outlive that surface. Both functions
 * measure the text at a nominal size and scale the font down when its advance is too wide. Cairo
 * keeps errors in its context, so one status check after the drawing is enough.
 */
#include "compositor/label.h"

#include <cairo.h>

#include <string>

#include "compositor/internal/cairo_status.h"

namespace orvane {

namespace {

// A context over the frame's pixels; in error (drawing nothing) when the surface failed.
struct FrameContext {
    explicit FrameContext(Frame& frame)
        : surface(cairo_image_surface_create_for_data(
              reinterpret_cast<unsigned char*>(frame.data()), CAIRO_FORMAT_ARGB32, frame.width(),
              frame.height(), frame.strideBytes())),
          cr(cairo_create(surface)) {}
    ~FrameContext() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // A copy would destroy the same Cairo objects twice.
    FrameContext(const FrameContext&) = delete;
    FrameContext& operator=(const FrameContext&) = delete;

    // Throws when drawing failed, after the pixels are written back.
    void finish(const char* what) {
        const cairo_status_t status = cairo_status(cr);
        cairo_surface_flush(surface);
        compositing::throwIfFailed(status, what);
    }

    // Declared before cr because members initialise in this order and the context is created from
    // the surface.
    cairo_surface_t* surface;
    cairo_t* cr;
};

}  // namespace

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
        // At size 30 with an advance of 300 and room for 200, the size becomes 30 * 200 / 300 =
        // 20. The second measurement is needed because the centring below uses the advance.
        cairo_set_font_size(cr, sizePixels * maxWidthPixels / extents.x_advance);
        cairo_text_extents(cr, line.c_str(), &extents);
    }
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    cairo_move_to(cr, centerX - extents.x_advance * 0.5, baselineY);
    cairo_show_text(cr, line.c_str());
    // Read before the context is destroyed; the throw waits until both objects are released, so a
    // drawing error does not leak them.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    compositing::throwIfFailed(status, "label");
}

void drawCaption(Frame& frame, std::string_view text, PixelRect box, Color textColor,
                 Color plateColor) {
    // From here on, sizes and positions follow the part of the box inside the frame.
    box = box.intersected({0, 0, frame.width(), frame.height()});
    if (box.empty()) return;
    FrameContext context(frame);
    cairo_t* cr = context.cr;
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, plateColor.red, plateColor.green, plateColor.blue, plateColor.alpha);
    cairo_paint(cr);

    const std::string line(text);
    // A box 200 wide and 40 high gives padding 10, room 180, font size 24 and a baseline 28.8
    // below its top.
    const double padding = box.height * 0.25;
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, box.height * 0.6);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, line.c_str(), &extents);
    const double room = box.width - 2 * padding;
    // An advance of 240 in a room of 180 turns size 24 into 18. With no room the size stays and
    // the clip cuts the text. Left alignment needs no second measurement.
    if (extents.x_advance > room && extents.x_advance > 0 && room > 0)
        cairo_set_font_size(cr, box.height * 0.6 * room / extents.x_advance);
    cairo_set_source_rgba(cr, textColor.red, textColor.green, textColor.blue, textColor.alpha);
    cairo_move_to(cr, box.x + padding, box.y + box.height * 0.72);
    cairo_show_text(cr, line.c_str());
    context.finish("caption");
}

}  // namespace orvane
