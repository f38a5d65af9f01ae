#include "web/engine/display_list.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/hypot.h"

namespace orvane::web {

int ImageTable::idOf(const std::shared_ptr<const GreyImage>& image) {
    for (std::size_t i = 0; i < images_.size(); ++i)
        if (images_[i] == image) return int(i);
    images_.push_back(image);
    return int(images_.size() - 1);
}

const GreyImage* ImageTable::at(int id) const {
    if (id < 0 || std::size_t(id) >= images_.size()) return nullptr;
    return images_[std::size_t(id)].get();
}

namespace {

bool hasArea(const Rect& r) { return r.size.width > 0 && r.size.height > 0; }

bool isSelfContained(const Layer& layer) {
    return layer.masksToBounds || layer.sublayers().empty();
}

// A mask whose alpha is 1 inside its rounded rectangle and 0 outside (the reveal masks): a
// clip to that rectangle does what it does, without two offscreen groups, which in a
// software canvas cost a copy of each group per frame (about 90 ms a reveal frame at 720p).
bool isRoundedRectMask(const Layer& mask) {
    return mask.opacity == 1 && mask.backgroundColor && mask.backgroundColor->alpha >= 1 &&
           hasArea(mask.bounds) && mask.sublayers().empty() && !mask.contents && !mask.mask &&
           !mask.asShapeLayer();
}

bool isWholePixel(double v) { return std::abs(v - std::round(v)) < 1e-6; }

// A group's or tile's alpha as the rasteriser applies it: 16 bits, then the top 8. A grain
// faded at 0.07 is 17/255 in the native frames, not 17.85/255 (one level on most pixels).
float appliedAlpha(double alpha) {
    const double clamped = std::clamp(alpha, 0.0, 1.0);
    return float(int(clamped * 65535.0 + 0.5) >> 8) / 255.0f;
}

bool isFinite(const Path::Element& e) {
    return std::isfinite(e.point.x) && std::isfinite(e.point.y) && std::isfinite(e.center.x) &&
           std::isfinite(e.center.y) && std::isfinite(e.radiusX) && std::isfinite(e.radiusY) &&
           std::isfinite(e.startAngle) && std::isfinite(e.endAngle);
}

// A colour channel as the rasteriser stores it: 16 bits, then the top 8.
float channel8(double v) {
    const double clamped = std::clamp(v, 0.0, 1.0);
    return float(int(clamped * 65535.0 + 0.5) >> 8);
}

class Writer {
  public:
    Writer(const FramePlan& plan, ImageTable& images, std::vector<float>& out)
        : plan_(plan), images_(images), out_(out) {}

    void drawRect(const PixelRect& clip) {
        clip_ = clip;
        put(Op::rect, {float(clip.x), float(clip.y), float(clip.width), float(clip.height)});
        if (!plan_.empty() && plan_[0].shows) draw(0);
    }

  private:
    const FramePlan& plan_;
    ImageTable& images_;
    std::vector<float>& out_;
    PixelRect clip_;

    void put(Op op, std::initializer_list<float> operands = {}) {
        out_.push_back(float(op));
        out_.insert(out_.end(), operands);
    }
    void putColor(const Color& c) {
        out_.insert(out_.end(), {channel8(c.red), channel8(c.green), channel8(c.blue),
                                 float(std::clamp(c.alpha, 0.0, 1.0))});
    }
    void putTransform(const Affine& m) {
        put(Op::transform,
            {float(m.xx), float(m.yx), float(m.xy), float(m.yy), float(m.x0), float(m.y0)});
    }
    void putRoundedRect(Op op, const Rect& r, double radius) {
        put(op, {float(r.minX()), float(r.minY()), float(r.size.width), float(r.size.height),
                 float(radius)});
    }

    // The compositor's Painter::draw: culled by extent; a group when faded or masked.
    void draw(int item) {
        const Layer& layer = *plan_[item].layer;
        const Affine& m = plan_[item].matrix;
        const bool grouped = plan_[item].isGroup;
        PixelRect reach = clip_;
        if (grouped || isSelfContained(layer)) {
            reach = PixelRect::covering(plan_.extentOf(item), rasterSpillPixels).intersected(clip_);
            if (reach.empty()) return;
        }
        if (!grouped) {
            drawContent(item);
            return;
        }

        const int mask = plan_[item].mask;
        const PixelRect outerClip = clip_;
        clip_ = reach;
        if (layer.mask && layer.opacity >= 1 && isRoundedRectMask(*layer.mask)) {
            if (mask >= 0) {
                putTransform(plan_[mask].matrix);
                putRoundedRect(Op::clipRoundedRect, layer.mask->bounds, layer.mask->cornerRadius);
                drawContent(item);
                put(Op::restore);
            }  // else: a mask that cannot show hides everything
        } else if (!layer.mask && fadeTilesDirectly(item)) {
            // Done without a group.
        } else {
            put(Op::groupBegin,
                {float(reach.x), float(reach.y), float(reach.width), float(reach.height)});
            drawContent(item);
            if (layer.mask) {
                // A mask that cannot show hides everything: an empty mask group does that.
                put(Op::maskBegin);
                if (mask >= 0) draw(mask);
                put(Op::maskEnd, {appliedAlpha(layer.opacity)});
            } else {
                put(Op::groupEnd, {appliedAlpha(layer.opacity)});
            }
        }
        clip_ = outerClip;
    }

    void drawContent(int item) {
        const Layer& layer = *plan_[item].layer;
        const Affine& m = plan_[item].matrix;
        putTransform(m);
        if (plan_[item].drawsBackground) {
            putRoundedRect(Op::fillRoundedRect, layer.bounds, layer.cornerRadius);
            putColor(*layer.backgroundColor);
        }
        const PixelRect outerClip = clip_;
        if (layer.masksToBounds) {
            if (!hasArea(layer.bounds)) return;
            putRoundedRect(Op::clipRoundedRect, layer.bounds, layer.cornerRadius);
            clip_ = clip_.intersected(PixelRect::covering(plan_.boundsOf(item), rasterSpillPixels));
        }
        if (layer.contents) drawContents(layer, m, 1);
        if (plan_[item].drawsPath) {
            const ShapeLayer& shape = *layer.asShapeLayer();
            drawPath(shape.path, *shape.fillColor);
        }
        // Every child sets its own transform before it draws; nothing of this layer's own
        // drawing follows them, and restore brings back the transform with the clip.
        for (int child = item + 1; child < plan_.sublayersEnd(item); child = plan_[child].end)
            if (plan_[child].shows) draw(child);
        if (layer.masksToBounds) {
            put(Op::restore);
            clip_ = outerClip;
        }
    }

    void drawPath(const Path& path, const Color& color) {
        const auto& elements = path.elements();
        if (!std::all_of(elements.begin(), elements.end(), isFinite)) return;
        put(Op::fillPath);
        putColor(color);
        out_.push_back(float(elements.size()));
        for (const Path::Element& e : elements) {
            out_.push_back(float(int(e.kind)));
            switch (e.kind) {
                case Path::Kind::move:
                case Path::Kind::line:
                    out_.insert(out_.end(), {float(e.point.x), float(e.point.y)});
                    break;
                case Path::Kind::arc:
                    out_.insert(out_.end(),
                                {float(e.center.x), float(e.center.y), float(e.radiusX),
                                 float(e.radiusY), float(e.startAngle), float(e.sweep())});
                    break;
                case Path::Kind::ellipse:
                    out_.insert(out_.end(), {float(e.center.x), float(e.center.y), float(e.radiusX),
                                             float(e.radiusY)});
                    break;
                case Path::Kind::close:
                    break;
            }
        }
    }

    // The compositor's contentsPattern: nearest only when magnified along both image axes.
    void drawContents(const Layer& layer, const Affine& m, float alpha) {
        if (!hasArea(layer.bounds)) return;
        const GreyImage& image = *layer.contents;
        if (image.width <= 0 || image.height <= 0) return;
        const Rect& b = layer.bounds;
        const double texelsPerPointX = image.width / b.size.width;
        const double texelsPerPointY = image.height / b.size.height;
        const double ux = m.xx / texelsPerPointX, uy = m.yx / texelsPerPointX;
        const double vx = m.xy / texelsPerPointY, vy = m.yy / texelsPerPointY;
        const bool magnified = exactHypot(ux, uy) >= 1 - 1e-9 && exactHypot(vx, vy) >= 1 - 1e-9;
        const bool nearest = magnified && layer.magnificationFilter == MagnificationFilter::nearest;
        put(Op::image,
            {float(images_.idOf(layer.contents)), alpha, nearest ? 1.0f : 0.0f, float(b.minX()),
             float(b.minY()), float(b.size.width), float(b.size.height)});
    }

    // The compositor's fadeTilesDirectly: non-overlapping tiles on whole device pixels are
    // painted one by one at the layer's opacity instead of through a group (the grain).
    bool fadeTilesDirectly(int item) {
        const Layer& layer = *plan_[item].layer;
        if (layer.masksToBounds || plan_[item].drawsBackground || layer.contents ||
            plan_[item].drawsPath)
            return false;
        struct Tile {
            const Layer* layer;
            Affine matrix;
            PixelRect box;
        };
        std::vector<Tile> tiles;
        int cursor = item + 1;
        for (const LayerRef& child : layer.sublayers()) {
            const Layer& c = *child;
            if (!c.sublayers().empty() || c.mask || c.opacity != 1 ||
                (c.backgroundColor && c.backgroundColor->alpha > 0 && hasArea(c.bounds)) ||
                c.asShapeLayer())
                return false;
            // Shown (opacity 1): its item, unless its matrix cannot show.
            const FramePlan::Item* tile = plan_.sublayerAt(cursor, plan_.sublayersEnd(item), c);
            if (!c.contents || !hasArea(c.bounds)) continue;
            if (!tile) continue;
            const Affine* cm = &tile->matrix;
            if (cm->xy != 0 || cm->yx != 0) return false;
            const Extent box = plan_.boundsOf(plan_.indexOf(*tile));
            for (double v : {box.minX, box.minY, box.maxX, box.maxY})
                if (!isWholePixel(v)) return false;
            const PixelRect pixels = PixelRect::covering(box, 0);
            for (const Tile& other : tiles)
                if (other.box.overlaps(pixels)) return false;
            tiles.push_back({&c, *cm, pixels});
        }
        for (const Tile& tile : tiles) {
            if (!tile.box.overlaps(clip_)) continue;
            putTransform(tile.matrix);
            drawContents(*tile.layer, tile.matrix, appliedAlpha(layer.opacity));
        }
        return true;
    }
};

}  // namespace

void writeDisplayList(const FramePlan& plan, const std::vector<PixelRect>& damaged,
                      ImageTable& images, std::vector<float>& out) {
    Writer writer(plan, images, out);
    for (const PixelRect& rect : damaged) writer.drawRect(rect);
    out.push_back(float(Op::end));
}

}  // namespace orvane::web
