/*
 * Records an outline as a list of elements and answers geometric questions about it. The building
 * methods store elements through append, which also folds them into the digest, while a current
 * point and a subpath start tell the next call where to continue. A line needs an open subpath, so
 * line and arc insert a move when there is none, and flattened relies on that when it extends the
 * last polygon. The containment test and the area work on the flattened polygons, whereas the
 * bounds come straight from the elements.
 */
#include "foundation/path.h"

#include <bit>
#include <cmath>
#include <numbers>

#include "foundation/inverse_trigonometry.h"
#include "foundation/trigonometry.h"

namespace orvane {

// A counter-clockwise arc from 0 to -pi/2 first gets -pi/2, gains one turn and sweeps 3pi/2. Equal
// angles give 0, and a difference that already has the right sign is kept, even beyond a full
// turn.
double Path::Element::sweep() const {
    double sweep = endAngle - startAngle;
    const double turn = 2 * std::numbers::pi;
    if (!clockwise) {
        while (sweep < 0) sweep += turn;
    } else {
        while (sweep > 0) sweep -= turn;
    }
    return sweep;
}

Point Path::Element::pointAt(double angle) const {
    const SineCosine turn = exactSinCos(angle);
    return {center.x + radiusX * turn.cos, center.y + radiusY * turn.sin};
}

std::uint64_t Path::mixElement(std::uint64_t digest, const Element& e) {
    auto add = [&digest](double v) { digest = mixDigest(digest, std::bit_cast<std::uint64_t>(v)); };
    digest = mixDigest(digest, std::uint64_t(e.kind));
    add(e.point.x), add(e.point.y), add(e.center.x), add(e.center.y);
    add(e.radiusX), add(e.radiusY), add(e.startAngle), add(e.endAngle);
    return mixDigest(digest, std::uint64_t{e.clockwise});
}

void Path::append(const Element& e) {
    elements_.push_back(e);
    digest_ = mixElement(digest_, e);
}

void Path::move(Point to) {
    append({.kind = Kind::move, .point = to, .center = {}});
    current_ = to;
    subpathStart_ = to;
}

void Path::line(Point to) {
    // A current point implies at least one element, so back() below needs no check for an empty
    // list.
    if (!current_) {
        move(to);
        return;
    }
    // After a closed subpath a segment begins a new subpath at the current point.
    if (Kind last = elements_.back().kind; last == Kind::close || last == Kind::ellipse)
        move(*current_);
    append({.kind = Kind::line, .point = to, .center = {}});
    current_ = to;
}

void Path::lines(std::span<const Point> between) {
    if (between.empty()) return;
    move(between.front());
    for (std::size_t i = 1; i < between.size(); ++i) line(between[i]);
}

void Path::arc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    Element e{.kind = Kind::arc,
              .point = {},
              .center = center,
              .radiusX = radius,
              .radiusY = radius,
              .startAngle = startAngle,
              .endAngle = endAngle,
              .clockwise = clockwise};
    Point start = e.pointAt(startAngle);
    // Going through line() also opens a new subpath when the last element was a close or an
    // ellipse.
    if (current_) {
        line(start);
    } else {
        move(start);
    }
    append(e);
    current_ = e.pointAt(startAngle + e.sweep());
}

void Path::ellipse(Rect in) {
    Element e{.kind = Kind::ellipse,
              .point = {},
              .center = {in.origin.x + in.size.width * 0.5, in.origin.y + in.size.height * 0.5},
              .radiusX = in.size.width * 0.5,
              .radiusY = in.size.height * 0.5};
    append(e);
    // An ellipse is recorded without a move. The current point is left at angle 0, where flattened
    // also starts its polygon.
    current_ = e.pointAt(0);
    subpathStart_ = current_;
}

void Path::close() {
    if (!current_) return;
    append({.kind = Kind::close, .point = {}, .center = {}});
    current_ = subpathStart_;
}

std::optional<Path> Path::scaled(double sx, double sy) const {
    if (!std::isfinite(sx) || !std::isfinite(sy)) return std::nullopt;
    Path out = *this;
    // The copied digest describes the unscaled elements, so it restarts from the seed and takes in
    // each element after scaling.
    out.digest_ = digestSeed;
    auto scalePoint = [&](Point& p) {
        p.x *= sx;
        p.y *= sy;
    };
    for (Element& e : out.elements_) {
        scalePoint(e.point);
        scalePoint(e.center);
        e.radiusX *= std::abs(sx);
        e.radiusY *= std::abs(sy);
        // A mirror flips the direction of every arc.
        if ((sx < 0) != (sy < 0)) {
            // Negating the cosine or sine reflects the angle: with sx = -1, an arc from 0 to pi/2
            // becomes pi to pi/2 and, now clockwise, sweeps -pi/2.
            auto mirror = [&](double a) {
                const SineCosine turn = exactSinCos(a);
                double c = turn.cos * (sx < 0 ? -1 : 1), s = turn.sin * (sy < 0 ? -1 : 1);
                return exactAtan2(s, c);
            };
            e.startAngle = mirror(e.startAngle);
            e.endAngle = mirror(e.endAngle);
            e.clockwise = !e.clockwise;
        }
        out.digest_ = mixElement(out.digest_, e);
    }
    if (out.current_) scalePoint(*out.current_);
    if (out.subpathStart_) scalePoint(*out.subpathStart_);
    return out;
}

std::vector<std::vector<Point>> Path::flattened(double tolerance) const {
    std::vector<std::vector<Point>> polygons;
    auto appendArc = [&](const Element& e, double start, double sweep) {
        double r = std::max(e.radiusX, e.radiusY);
        // A chord spanning an angle s strays r(1 - cos(s/2)) from its circle; setting that equal
        // to the tolerance gives this step. For r = 1 and 0.001 the step is about 0.0895, so a
        // full turn takes 71 chords. Using the larger radius keeps an ellipse within the tolerance
        // too.
        double step = r > tolerance ? 2 * exactAcos(1 - tolerance / r) : std::abs(sweep);
        int n = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / step)));
        // Starts at 1 because the polygon already ends at the arc's start point.
        for (int i = 1; i <= n; ++i) polygons.back().push_back(e.pointAt(start + sweep * i / n));
    };
    for (const Element& e : elements_) {
        switch (e.kind) {
            case Kind::move:
                polygons.push_back({e.point});
                break;
            case Kind::line:
                polygons.back().push_back(e.point);
                break;
            case Kind::arc:
                // The joining line (or move) to the arc start was recorded before it.
                appendArc(e, e.startAngle, e.sweep());
                break;
            case Kind::ellipse:
                polygons.push_back({e.pointAt(0)});
                appendArc(e, 0, 2 * std::numbers::pi);
                break;
            case Kind::close:
                // Adds no point: contains and area join the last point back to the first
                // themselves.
                break;
        }
    }
    return polygons;
}

Extent Path::bounds(const Affine& through) const {
    Extent box;
    for (const Element& e : elements_) {
        switch (e.kind) {
            case Kind::move:
            case Kind::line:
                box.add(through.applyToBox(Extent{e.point.x, e.point.y, e.point.x, e.point.y}));
                break;
            case Kind::arc:
            case Kind::ellipse: {
                // Magnitudes keep the box's low corner below its high one when a radius is
                // negative.
                const double rx = std::abs(e.radiusX), ry = std::abs(e.radiusY);
                box.add(through.applyToBox(
                    Extent{e.center.x - rx, e.center.y - ry, e.center.x + rx, e.center.y + ry}));
                break;
            }
            case Kind::close:
                break;
        }
    }
    return box;
}

bool Path::contains(Point p, double tolerance) const {
    // Summed over all polygons, so an inner outline running the opposite way cancels the outer one
    // and leaves a hole.
    int winding = 0;
    for (const auto& polygon : flattened(tolerance)) {
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            double cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
            // Counts edges crossing the ray from p toward +x, upward as +1 and downward as -1.
            // Including only the lower end of an edge makes a vertex shared by two rising edges
            // count once, and horizontal edges never count.
            if (a.y <= p.y) {
                if (b.y > p.y && cross > 0) ++winding;
            } else if (b.y <= p.y && cross < 0) {
                --winding;
            }
        }
    }
    return winding != 0;
}

double Path::area(double tolerance) const {
    double total = 0;
    for (const auto& polygon : flattened(tolerance)) {
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            // Shoelace sum, twice the signed area: the counter-clockwise unit square totals 2 and
            // returns 1.
            total += a.x * b.y - b.x * a.y;
        }
    }
    return total * 0.5;
}

}  // namespace orvane
