// A filled outline: subpaths of lines, circular (or, after a non-uniform scale, elliptical)
// arcs and ellipses, kept symbolically so that scaling is exact and the compositor can hand
// arcs to the rasteriser as arcs.
//
// Rules callers rely on:
// - arc() after a current point is joined to the arc's start by a straight line; on a path
//   without a current point it begins a new subpath at its start point;
// - angles run from +x toward +y; clockwise == false means increasing angle;
// - lines() starts a new subpath at its first point; ellipse() adds a closed subpath.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "foundation/affine.h"
#include "foundation/coordinates.h"
#include "foundation/digest_mix.h"

namespace orvane {

class Path {
  public:
    enum class Kind { move, line, arc, ellipse, close };

    Path() = default;
    Path(const Path&) = default;
    Path& operator=(const Path&) = default;
    // A moved-from path is left empty, its digest with it, so building on it stays right.
    Path(Path&& other) noexcept { *this = std::move(other); }
    Path& operator=(Path&& other) noexcept {
        if (this == &other) return *this;
        elements_ = std::move(other.elements_);
        other.elements_.clear();
        current_ = std::exchange(other.current_, std::nullopt);
        subpathStart_ = std::exchange(other.subpathStart_, std::nullopt);
        digest_ = std::exchange(other.digest_, digestSeed);
        return *this;
    }

    // One drawing operation. Fields not used by a kind stay zero.
    struct Element {
        Kind kind = Kind::move;
        Point point;                      // move, line
        Point center;                     // arc, ellipse
        double radiusX = 0, radiusY = 0;  // arc, ellipse
        double startAngle = 0, endAngle = 0;
        bool clockwise = false;

        // An arc's signed sweep in the direction it runs: a counter-clockwise arc whose end is
        // below its start gains whole turns, and vice versa (the usual rasteriser rule). The
        // compositor hands the rasteriser start and start + sweep, so only this rule counts.
        double sweep() const;
        // The point of an arc's or ellipse's curve at `angle`.
        Point pointAt(double angle) const;

        friend bool operator==(const Element&, const Element&) = default;
    };

    void move(Point to);
    void line(Point to);
    void lines(std::span<const Point> between);
    void arc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void ellipse(Rect in);
    void close();

    // A copy with every coordinate multiplied by the factors; none when a factor is not finite.
    std::optional<Path> scaled(double sx, double sy) const;

    const std::vector<Element>& elements() const { return elements_; }
    bool empty() const { return elements_.empty(); }
    std::optional<Point> currentPoint() const { return current_; }
    // A digest of the elements (every field's bits, in order), kept as they are added, so
    // per-frame change tracking reads it instead of walking the path.
    std::uint64_t digest() const { return digest_; }

    // A box holding every point the path can fill, in the space `through` maps the path to:
    // each line end, and each arc's or ellipse's whole box, mapped one by one (so a rotated
    // path gets a tighter box than its plain box rotated). Arcs count as whole ellipses.
    Extent bounds(const Affine& through = {}) const;

    // Polygons approximating each subpath to within `tolerance`, for geometry queries.
    std::vector<std::vector<Point>> flattened(double tolerance = 1e-3) const;
    // Non-zero winding rule, on the flattened outline.
    bool contains(Point p, double tolerance = 1e-3) const;
    // Signed area sum of the subpaths (positive counter-clockwise).
    double area(double tolerance = 1e-3) const;

    // The digest is left out: it follows bits, and 0.0 == -0.0.
    friend bool operator==(const Path& a, const Path& b) {
        return a.elements_ == b.elements_ && a.current_ == b.current_ &&
               a.subpathStart_ == b.subpathStart_;
    }

  private:
    // Every element enters through here, so the digest stays current.
    void append(const Element& e);
    static std::uint64_t mixElement(std::uint64_t digest, const Element& e);

    std::vector<Element> elements_;
    std::optional<Point> current_;
    std::optional<Point> subpathStart_;
    std::uint64_t digest_ = digestSeed;
};

}  // namespace orvane
