#include "host/mask_change.h"

#include <algorithm>
#include <cmath>

#include "foundation/hypot.h"

namespace orvane {

namespace {

// How far inside its true circle Cairo's drawing of a disc may fall: it flattens arcs to
// within 0.1 px and rounds to 1/256 px.
constexpr double discShortfall = 0.5;

// Bands a disc's ring is cut into: more follow the curve closer but cost a redraw each.
constexpr int discBands = 4;

// Inward rounding, clamped as PixelRect::covering clamps its outward rounding.
constexpr double limitEdge = 1 << 29;
int floorEdge(double v) { return int(std::clamp(std::floor(v), -limitEdge, limitEdge)); }
int ceilEdge(double v) { return int(std::clamp(std::ceil(v), -limitEdge, limitEdge)); }

void keep(std::vector<PixelRect>& out, const PixelRect& r, const PixelRect& limit) {
    if (const PixelRect inside = r.intersected(limit); !inside.empty()) out.push_back(inside);
}

// The box ring between an outer box and an inner one inside it: up to four strips.
void ring(std::vector<PixelRect>& out, const PixelRect& outer, const PixelRect& inner,
          const PixelRect& limit) {
    outer.forEachPartOutside(inner, [&](const PixelRect& strip) { keep(out, strip, limit); });
}

Extent intersection(const Extent& a, const Extent& b) {
    if (a.empty() || b.empty()) return {};
    return {std::max(a.minX, b.minX), std::max(a.minY, b.minY), std::min(a.maxX, b.maxX),
            std::min(a.maxY, b.maxY)};
}

// The ring of pixels a circle about `c` may cross anywhere between radii `inner` and `outer`,
// in horizontal bands: per band, the pixels that may come within `outer` of the centre less
// those that stay within `inner` of it.
void discRing(std::vector<PixelRect>& out, Point c, double inner, double outer,
              const PixelRect& limit) {
    const PixelRect rows =
        PixelRect::covering({c.x - outer, c.y - outer, c.x + outer, c.y + outer}, 0)
            .intersected(limit);
    if (rows.empty()) return;
    for (int i = 0; i < discBands; ++i) {
        const int y0 = rows.y + int(std::int64_t(rows.height) * i / discBands);
        const int y1 = rows.y + int(std::int64_t(rows.height) * (i + 1) / discBands);
        if (y1 <= y0) continue;
        const double far = std::max(std::abs(y0 - c.y), std::abs(y1 - c.y));
        const double near =
            (y0 <= c.y && c.y <= y1) ? 0 : std::min(std::abs(y0 - c.y), std::abs(y1 - c.y));
        if (near > outer) continue;
        const double reach = std::sqrt(outer * outer - near * near);
        const PixelRect band =
            PixelRect::covering({c.x - reach, double(y0), c.x + reach, double(y1)}, 0);
        if (!(inner > far)) {
            keep(out, band, limit);
            continue;
        }
        const double kept = std::sqrt(inner * inner - far * far);
        const int keptLeft = ceilEdge(c.x - kept), keptRight = floorEdge(c.x + kept);
        if (keptRight <= keptLeft) {
            keep(out, band, limit);
            continue;
        }
        keep(out, PixelRect::fromEdges(band.x, y0, keptLeft, y1), limit);
        keep(out, PixelRect::fromEdges(keptRight, y0, band.right(), y1), limit);
    }
}

}  // namespace

std::optional<MaskShape> maskShapeOf(const Layer& mask, const Affine& parent, double time) {
    if (!mask.sublayers().empty() || mask.contents || mask.asShapeLayer() || mask.mask ||
        !(mask.opacity >= 1) || !mask.backgroundColor || !(mask.backgroundColor->alpha >= 1))
        return std::nullopt;
    const double w = mask.bounds.size.width, h = mask.bounds.size.height;
    if (!(w > 0 && h > 0)) return std::nullopt;
    const Affine m = mask.transformAt(time, parent);
    if (!m.isFinite() || m.xy != 0 || m.yx != 0 || m.xx == 0 || m.yy == 0) return std::nullopt;
    MaskShape shape;
    shape.box = m.applyToBox(Extent::of(mask.bounds));
    const double r = std::min({mask.cornerRadius, w * 0.5, h * 0.5});
    const double sx = std::abs(m.xx), sy = std::abs(m.yy);
    if (r > 0 && w == h && r == w * 0.5 && sx == sy) {
        shape.disc = true;
        shape.centre = m.apply({mask.bounds.minX() + r, mask.bounds.minY() + r});
        shape.radius = r * sx;
        return shape;
    }
    const double insetX = r > 0 ? r * sx : 0, insetY = r > 0 ? r * sy : 0;
    shape.surelyInside = {shape.box.minX + insetX, shape.box.minY + insetY, shape.box.maxX - insetX,
                          shape.box.maxY - insetY};
    if (shape.surelyInside.empty()) shape.surelyInside = {};
    return shape;
}

std::vector<PixelRect> coverageChange(const MaskShape& before, const MaskShape& after,
                                      const PixelRect& limit) {
    std::vector<PixelRect> out;
    const int spill = rasterSpillPixels;
    // A disc scaled about its centre keeps it, up to rounding in the matrices: a disc within
    // `apart` of another centre lies in the ring about it widened by that much.
    const double apart =
        exactHypot(after.centre.x - before.centre.x, after.centre.y - before.centre.y);
    if (before.disc && after.disc && apart <= 1) {
        discRing(out, after.centre, std::min(before.radius, after.radius) - apart - spill,
                 std::max(before.radius, after.radius) + apart + spill, limit);
        return out;
    }
    Extent both = before.box;
    both.add(after.box);
    const PixelRect outer = PixelRect::covering(both, spill);
    // A disc beside a box, or two discs apart: no common inside worth keeping.
    const PixelRect inner =
        before.disc || after.disc
            ? PixelRect{}
            : PixelRect::inside(intersection(before.surelyInside, after.surelyInside), spill);
    ring(out, outer, inner, limit);
    return out;
}

bool coversWhole(const MaskShape& shape, const PixelRect& box) {
    if (box.empty()) return true;
    if (!shape.disc) return PixelRect::inside(shape.surelyInside, 0).contains(box);
    const double reach = shape.radius - discShortfall;
    for (const double x : {double(box.x), double(box.right())})
        for (const double y : {double(box.y), double(box.bottom())})
            if (!(exactHypot(x - shape.centre.x, y - shape.centre.y) <= reach)) return false;
    return true;
}

std::vector<PixelRect> uncoveredBy(const MaskShape& shape, const PixelRect& limit) {
    std::vector<PixelRect> out;
    if (shape.disc) {
        if (!coversWhole(shape, limit)) keep(out, limit, limit);
        return out;
    }
    ring(out, limit, PixelRect::inside(shape.surelyInside, 0).intersected(limit), limit);
    return out;
}

}  // namespace orvane
