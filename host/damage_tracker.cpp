#include "host/damage_tracker.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_set>

namespace orvane {

namespace {

// Antialiasing and the rasteriser's curve approximation stay within this many pixels of a
// shape's exact box.
constexpr int margin = 2;
// Past this many rectangles one bounding box redraws faster than many small passes.
constexpr std::size_t mostRectangles = 16;
// Merging is quadratic or worse; a wave that touches this many layers covers most of the
// frame anyway.
constexpr std::size_t mostToMerge = 64;
// Pixel coordinates are clamped far outside any frame so they fit an int.
constexpr double limit = 1 << 30;

struct Digest {
    std::uint64_t value = 0x6a09e667f3bcc909ull;
    void add(std::uint64_t v) {
        std::uint64_t z = value ^ v;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        value = z ^ (z >> 31);
    }
    void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
    void add(bool v) { add(std::uint64_t{v}); }
    void add(const void* p) {
        add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)));
    }
    void add(const Color& c) { add(c.red), add(c.green), add(c.blue), add(c.alpha); }
    void add(const std::optional<Color>& c) {
        add(c.has_value());
        if (c) add(*c);
    }
    void add(const Rect& r) {
        add(r.origin.x), add(r.origin.y), add(r.size.width), add(r.size.height);
    }
};

// Everything about one layer that decides what it draws at `time`, its mask's whole subtree
// included; not its sublayers, which are visited on their own.
void digestLayer(const Layer& layer, double time, Digest& d, bool withSublayers) {
    d.add(static_cast<double>(layer.opacity));
    d.add(layer.bounds);
    d.add(layer.position.x), d.add(layer.position.y);
    d.add(layer.anchorPoint.x), d.add(layer.anchorPoint.y);
    d.add(layer.backgroundColor);
    d.add(layer.cornerRadius);
    d.add(layer.masksToBounds);
    d.add(layer.contents.get());
    d.add(std::uint64_t(layer.magnificationFilter));
    d.add(layer.presentationRotation(time));
    d.add(layer.presentationScaleX(time));
    d.add(layer.presentationScaleY(time));
    if (const ShapeLayer* shape = layer.asShapeLayer()) {
        d.add(shape->fillColor);
        d.add(shape->contentsScale);
        for (const Path::Element& e : shape->path.elements()) {
            d.add(std::uint64_t(e.kind));
            d.add(e.point.x), d.add(e.point.y), d.add(e.center.x), d.add(e.center.y);
            d.add(e.radiusX), d.add(e.radiusY), d.add(e.startAngle), d.add(e.endAngle);
            d.add(e.clockwise);
        }
    }
    d.add(layer.mask.get());
    if (layer.mask) digestLayer(*layer.mask, time, d, true);
    if (withSublayers) {
        for (const LayerRef& child : layer.sublayers()) {
            d.add(child.get());
            digestLayer(*child, time, d, true);
        }
    }
}

using Box = DamageTracker::Box;

Box boxOfPoints(const double (&xs)[4], const double (&ys)[4]) {
    double x0 = xs[0], x1 = xs[0], y0 = ys[0], y1 = ys[0];
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, xs[i]), x1 = std::max(x1, xs[i]);
        y0 = std::min(y0, ys[i]), y1 = std::max(y1, ys[i]);
    }
    // A layer whose geometry is not finite draws nothing.
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return {};
    auto low = [](double v) { return int(std::clamp(std::floor(v) - margin, -limit, limit)); };
    auto high = [](double v) { return int(std::clamp(std::ceil(v) + margin, -limit, limit)); };
    return {low(x0), low(y0), high(x1), high(y1)};
}

std::int64_t area(const Box& b) {
    return b.empty() ? 0 : std::int64_t(b.x1 - b.x0) * (b.y1 - b.y0);
}

bool overlapsOrTouches(const Box& a, const Box& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// The children both lists share, in each list's order, are in the same order.
bool sameOrderOfSurvivors(const std::vector<const Layer*>& before,
                          const std::vector<const Layer*>& after) {
    std::unordered_set<const Layer*> inBefore(before.begin(), before.end());
    std::unordered_set<const Layer*> inAfter(after.begin(), after.end());
    auto a = before.begin(), b = after.begin();
    while (true) {
        while (a != before.end() && !inAfter.count(*a)) ++a;
        while (b != after.end() && !inBefore.count(*b)) ++b;
        if (a == before.end() || b == after.end()) return a == before.end() && b == after.end();
        if (*a++ != *b++) return false;
    }
}

}  // namespace

Box DamageTracker::Box::united(const Box& b) const {
    if (empty()) return b;
    if (b.empty()) return *this;
    return {std::min(x0, b.x0), std::min(y0, b.y0), std::max(x1, b.x1), std::max(y1, b.y1)};
}

Box DamageTracker::Box::intersected(const Box& b) const {
    Box r{std::max(x0, b.x0), std::max(y0, b.y0), std::min(x1, b.x1), std::min(y1, b.y1)};
    return r.empty() ? Box{} : r;
}

void DamageTracker::reset() {
    records_.clear();
    everything_ = true;
}

void DamageTracker::damage(const Box& box) {
    if (!box.empty()) damaged_.push_back(box);
}

Box DamageTracker::visit(const Layer& layer, const Affine& parent, const Box& clip) {
    // 1. Where the layer's own coordinates land: position, then rotation and scale about the
    // anchor, the same order the compositor applies them.
    const double rotation = layer.presentationRotation(time_);
    const double sx = layer.presentationScaleX(time_), sy = layer.presentationScaleY(time_);
    const Rect& b = layer.bounds;
    const double ax = layer.anchorPoint.x * b.size.width + b.origin.x;
    const double ay = layer.anchorPoint.y * b.size.height + b.origin.y;
    Affine m = parent;
    auto translate = [&m](double x, double y) {
        m.tx += m.a * x + m.c * y;
        m.ty += m.b * x + m.d * y;
    };
    translate(layer.position.x, layer.position.y);
    if (rotation != 0) {
        const double cs = std::cos(rotation), sn = std::sin(rotation);
        m = {m.a * cs + m.c * sn,
             m.b * cs + m.d * sn,
             m.c * cs - m.a * sn,
             m.d * cs - m.b * sn,
             m.tx,
             m.ty};
    }
    m.a *= sx, m.b *= sx, m.c *= sy, m.d *= sy;
    translate(-ax, -ay);

    auto boxOf = [&m](double x0, double y0, double x1, double y1) {
        const double px[4] = {x0, x1, x0, x1}, py[4] = {y0, y0, y1, y1};
        double xs[4], ys[4];
        for (int i = 0; i < 4; ++i) {
            xs[i] = m.a * px[i] + m.c * py[i] + m.tx;
            ys[i] = m.b * px[i] + m.d * py[i] + m.ty;
        }
        return boxOfPoints(xs, ys);
    };
    const bool hasArea = b.size.width > 0 && b.size.height > 0;
    const Box boundsBox = hasArea ? boxOf(b.minX(), b.minY(), b.maxX(), b.maxY()) : Box{};

    // 2. Its own drawing: background and contents fill the bounds, a shape fills its path.
    Box own;
    if (layer.backgroundColor || layer.contents) own = boundsBox;
    if (const ShapeLayer* shape = layer.asShapeLayer(); shape && shape->fillColor) {
        for (const Path::Element& e : shape->path.elements()) {
            switch (e.kind) {
                case Path::Kind::move:
                case Path::Kind::line:
                    own = own.united(boxOf(e.point.x, e.point.y, e.point.x, e.point.y));
                    break;
                case Path::Kind::arc:
                case Path::Kind::ellipse:
                    own = own.united(
                        boxOf(e.center.x - std::abs(e.radiusX), e.center.y - std::abs(e.radiusY),
                              e.center.x + std::abs(e.radiusX), e.center.y + std::abs(e.radiusY)));
                    break;
                case Path::Kind::close:
                    break;
            }
        }
    }
    own = own.intersected(clip);

    // 3. The subtree, clipped by this layer when it masks to its bounds.
    const Box childClip = layer.masksToBounds ? clip.intersected(boundsBox) : clip;
    Box subtree = own;
    std::vector<const Layer*> children;
    children.reserve(layer.sublayers().size());
    for (const LayerRef& child : layer.sublayers()) {
        children.push_back(child.get());
        subtree = subtree.united(visit(*child, m, childClip));
    }

    // 4. Compare with what this layer was last time.
    Digest digest;
    digestLayer(layer, time_, digest, false);
    auto [it, isNew] = records_.try_emplace(&layer);
    Record& record = it->second;
    if (isNew) {
        damage(own);
    } else if (record.digest != digest.value ||
               (record.children != children && !sameOrderOfSurvivors(record.children, children))) {
        damage(record.subtree);
        damage(subtree);
    } else if (record.own != own) {
        damage(record.own);
        damage(own);
    }
    record.digest = digest.value;
    record.own = own;
    record.subtree = subtree;
    record.children = std::move(children);
    record.seen = pass_;
    return subtree;
}

std::vector<PixelRect> DamageTracker::update(const Layer& root, int widthPixels, int heightPixels,
                                             double scale, double time) {
    if (widthPixels != width_ || heightPixels != height_ || scale != scale_) {
        records_.clear();
        everything_ = true;
    }
    width_ = widthPixels, height_ = heightPixels, scale_ = scale, time_ = time;
    ++pass_;
    damaged_.clear();

    // Points with y up to pixels with y down, origin at the frame's lower left.
    const Affine device{scale, 0, 0, -scale, 0, double(heightPixels)};
    const Box frame{0, 0, widthPixels, heightPixels};
    visit(root, device, frame);

    // Layers not met this time are gone: their pixels show what was under them now.
    for (auto it = records_.begin(); it != records_.end();) {
        if (it->second.seen != pass_) {
            damage(it->second.own);
            it = records_.erase(it);
        } else {
            ++it;
        }
    }

    std::vector<Box> boxes;
    if (everything_) {
        boxes.push_back(frame);
        everything_ = false;
    } else {
        for (const Box& box : damaged_)
            if (Box inside = box.intersected(frame); !inside.empty()) boxes.push_back(inside);
        if (boxes.size() > mostToMerge) {
            Box all;
            for (const Box& box : boxes) all = all.united(box);
            boxes = {all};
        }
        // Merge boxes that overlap or touch until none do, so no pixel is drawn twice.
        for (bool merged = true; merged && boxes.size() > 1;) {
            merged = false;
            for (std::size_t i = 0; i < boxes.size() && !merged; ++i) {
                for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                    if (!overlapsOrTouches(boxes[i], boxes[j])) continue;
                    boxes[i] = boxes[i].united(boxes[j]);
                    boxes.erase(boxes.begin() + std::ptrdiff_t(j));
                    merged = true;
                    break;
                }
            }
        }
        if (boxes.size() > mostRectangles) {
            Box all;
            for (const Box& box : boxes) all = all.united(box);
            boxes = {all};
        }
    }
    std::vector<PixelRect> rects;
    rects.reserve(boxes.size());
    for (const Box& box : boxes)
        if (area(box) > 0) rects.push_back({box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0});
    return rects;
}

}  // namespace orvane
