#include "compositor/internal/cairo_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane::compositing {

namespace {

constexpr double pi = std::numbers::pi;

// An arc of the ellipse centre + (radiusX cos a, radiusY sin a) from `start` by `sweep`.
void appendArc(cairo_t* cr, const Path::Element& e, double start, double sweep) {
    const double end = start + sweep;
    auto draw = sweep >= 0 ? cairo_arc : cairo_arc_negative;
    if (e.radiusX == e.radiusY && e.radiusX > 0) {
        draw(cr, e.center.x, e.center.y, e.radiusX, start, end);
    } else if (e.radiusX != 0 && e.radiusY != 0) {
        // Elliptical (or negative) radii: a unit circle under a scale; the path is stored in
        // device space, so the temporary transform is safe.
        cairo_save(cr);
        cairo_translate(cr, e.center.x, e.center.y);
        cairo_scale(cr, e.radiusX, e.radiusY);
        draw(cr, 0, 0, 1, start, end);
        cairo_restore(cr);
    } else {
        // Flattened to a segment: it encloses nothing, but keeps the current point right.
        const Point from = e.pointAt(start), to = e.pointAt(end);
        cairo_line_to(cr, from.x, from.y);
        cairo_line_to(cr, to.x, to.y);
    }
}

bool finite(const Path::Element& e) {
    return std::isfinite(e.point.x) && std::isfinite(e.point.y) && std::isfinite(e.center.x) &&
           std::isfinite(e.center.y) && std::isfinite(e.radiusX) && std::isfinite(e.radiusY) &&
           std::isfinite(e.startAngle) && std::isfinite(e.endAngle);
}

}  // namespace

bool setPath(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    for (const Path::Element& e : path.elements()) {
        if (!finite(e)) {
            cairo_new_path(cr);
            return false;
        }
        switch (e.kind) {
            case Path::Kind::move:
                cairo_move_to(cr, e.point.x, e.point.y);
                break;
            case Path::Kind::line:
                cairo_line_to(cr, e.point.x, e.point.y);
                break;
            case Path::Kind::arc:
                // Start and start + sweep keep Cairo's own angle normalisation out of it.
                appendArc(cr, e, e.startAngle, e.sweep());
                break;
            case Path::Kind::ellipse:
                // A closed subpath of its own, counter-clockwise from angle 0.
                cairo_new_sub_path(cr);
                appendArc(cr, e, 0, 2 * pi);
                cairo_close_path(cr);
                break;
            case Path::Kind::close:
                cairo_close_path(cr);
                break;
        }
    }
    return true;
}

void setRoundedRect(cairo_t* cr, const Rect& rect, double cornerRadius) {
    cairo_new_path(cr);
    const double w = rect.size.width, h = rect.size.height;
    const double r = std::min({cornerRadius, w * 0.5, h * 0.5});
    if (!(r > 0)) {
        cairo_rectangle(cr, rect.minX(), rect.minY(), w, h);
        return;
    }
    const double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - r, y0 + r, r, -pi / 2, 0);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, pi / 2);
    cairo_arc(cr, x0 + r, y1 - r, r, pi / 2, pi);
    cairo_arc(cr, x0 + r, y0 + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

}  // namespace orvane::compositing
