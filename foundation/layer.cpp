/*
 * Keeps the layer tree and works out what a layer shows at a given time. Parents own their
 * children through shared_ptr, while the raw superlayer_ pointer leads back up, so the calls that
 * change the tree must keep both sides in step. Model values stay as set; animations are laid over
 * them on reading, in the order of the list, and transformAt turns the result into a matrix.
 */
#include "foundation/layer.h"

#include <algorithm>

namespace orvane {

// A child held elsewhere can outlive this layer, so its back pointer is cleared here rather than
// left dangling.
Layer::~Layer() {
    for (auto& child : sublayers_) child->superlayer_ = nullptr;
}

LayerRef Layer::make(std::string name) {
    auto layer = std::make_shared<Layer>();
    layer->name = std::move(name);
    return layer;
}

std::shared_ptr<ShapeLayer> ShapeLayer::make(std::string name) {
    auto layer = std::make_shared<ShapeLayer>();
    layer->name = std::move(name);
    return layer;
}

Rect Layer::frame() const {
    return {{position.x - anchorPoint.x * bounds.size.width,
             position.y - anchorPoint.y * bounds.size.height},
            bounds.size};
}

// The inverse of frame(); the bounds origin stays as it was. With the anchor at 0.5, 0.5, a frame
// at (10, 20) of size 100 by 40 gives position (60, 40), and frame() leads back to (10, 20).
void Layer::setFrame(Rect frame) {
    bounds.size = frame.size;
    position = {frame.origin.x + anchorPoint.x * frame.size.width,
                frame.origin.y + anchorPoint.y * frame.size.height};
}

void Layer::setValue(KeyPath path, double value) {
    switch (path) {
        case KeyPath::rotationZ:
            rotationZ = value;
            break;
        case KeyPath::scale:
            scaleX = scaleY = value;
            break;
        case KeyPath::scaleX:
            scaleX = value;
            break;
        case KeyPath::scaleY:
            scaleY = value;
            break;
    }
}

double Layer::value(KeyPath path) const {
    switch (path) {
        case KeyPath::rotationZ:
            return rotationZ;
        case KeyPath::scale:
        case KeyPath::scaleX:
            return scaleX;
        case KeyPath::scaleY:
            return scaleY;
    }
    return 0;
}

void Layer::addSublayer(LayerRef layer) {
    if (!layer || layer.get() == this) return;
    // Leaving the old parent first keeps a layer in one list only, and re-adding a child moves it
    // to the top. The by-value parameter keeps the layer alive while the old parent lets go of it.
    layer->removeFromSuperlayer();
    layer->superlayer_ = this;
    sublayers_.push_back(std::move(layer));
}

void Layer::removeFromSuperlayer() {
    Layer* parent = superlayer_;
    if (!parent) return;
    // Cleared before the erase, because the erase may destroy this layer and no member may be
    // touched afterwards.
    superlayer_ = nullptr;
    auto& siblings = parent->sublayers_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const LayerRef& l) { return l.get() == this; });
    if (it != siblings.end()) siblings.erase(it);  // may release this layer last
}

void Layer::addAnimation(const BasicAnimation& animation, std::string key) {
    // The replacement goes to the end of the list instead of the old slot, so it also wins over
    // animations of the same path added in between.
    removeAnimation(key);
    animations_.emplace_back(std::move(key), animation);
}

const BasicAnimation* Layer::animation(const std::string& key) const {
    for (const auto& [k, a] : animations_)
        if (k == key) return &a;
    return nullptr;
}

void Layer::removeAnimation(const std::string& key) {
    std::erase_if(animations_, [&](const auto& entry) { return entry.first == key; });
}

void Layer::removeFinishedAnimations(double t) {
    // An animation ending exactly at t goes too. The negated less-than also drops an entry when
    // the comparison involves NaN.
    std::erase_if(animations_, [t](const auto& entry) { return !(t < entry.second.endTime()); });
    if (mask) mask->removeFinishedAnimations(t);
    for (auto& child : sublayers_) child->removeFinishedAnimations(t);
}

double Layer::presentationValue(KeyPath path, double t) const {
    // "transform.scale" drives both axes; asking for it reads the x axis.
    KeyPath asked = path == KeyPath::scale ? KeyPath::scaleX : path;
    double shown = value(asked);
    for (const auto& [key, animation] : animations_) {
        bool affects =
            animation.keyPath == asked || (animation.keyPath == KeyPath::scale &&
                                           (asked == KeyPath::scaleX || asked == KeyPath::scaleY));
        if (!affects) continue;
        // Without a value at t, the model value or that of an earlier animation stands.
        if (auto v = animation.valueAt(t)) shown = *v;
    }
    return shown;
}

Layer::ShownTransform Layer::presentationTransform(double t) const {
    // As presentationValue: a later animation of a path wins, "transform.scale" drives both.
    ShownTransform shown{rotationZ, scaleX, scaleY};
    for (const auto& [key, animation] : animations_) {
        const std::optional<double> v = animation.valueAt(t);
        if (!v) continue;
        switch (animation.keyPath) {
            case KeyPath::rotationZ:
                shown.rotation = *v;
                break;
            case KeyPath::scale:
                // Overwrites both axes: after a scaleX animation it wins on x as well, before one
                // it keeps only y.
                shown.scaleX = shown.scaleY = *v;
                break;
            case KeyPath::scaleX:
                shown.scaleX = *v;
                break;
            case KeyPath::scaleY:
                shown.scaleY = *v;
                break;
        }
    }
    return shown;
}

Affine Layer::transformAt(const ShownTransform& shown, const Affine& parent) const {
    const double rotation = shown.rotation;
    const double sx = shown.scaleX, sy = shown.scaleY;
    // The anchor in the layer's own coordinates. For bounds at (0, 0) of size 100 by 40 and a
    // centred anchor it is (50, 20), and that point lands on position whatever the rotation and
    // scale.
    const double ax = anchorPoint.x * bounds.size.width + bounds.origin.x;
    const double ay = anchorPoint.y * bounds.size.height + bounds.origin.y;
    Affine m = parent.translated(position.x, position.y);
    if (rotation != 0) m = m.rotated(rotation);
    if (sx != 1 || sy != 1) m = m.scaled(sx, sy);
    return m.translated(-ax, -ay);
}

}  // namespace orvane
