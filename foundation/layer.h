// The retained layer tree: model values set inside transactions, plus scheduled animations
// that the compositor evaluates at a media time (the "presentation").
//
// Geometry: a layer's position places its anchor point (unit coordinates of its bounds,
// default centre) in the parent's coordinate space, whose origin is the parent's bounds origin
// at the lower left, y up. Rotation (positive = counter-clockwise as displayed) and scale act
// about the anchor. Later sublayers draw on top. A layer is held by shared_ptr: by its parent,
// by its owner, and by any pending action that will remove it later.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/affine.h"
#include "foundation/animation.h"
#include "foundation/color.h"
#include "foundation/coordinates.h"
#include "foundation/image.h"
#include "foundation/path.h"

namespace orvane {

class Layer;
class ShapeLayer;
using LayerRef = std::shared_ptr<Layer>;

enum class MagnificationFilter { linear, nearest };

class Layer {
  public:
    Layer() = default;
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    static LayerRef make(std::string name = {});

    // Debugging aid only.
    std::string name;

    // Geometry. The frame is derived from bounds, position and anchor (transform ignored).
    Rect bounds;
    Point position;
    Point anchorPoint{0.5, 0.5};
    Rect frame() const;
    void setFrame(Rect frame);

    std::optional<Color> backgroundColor;
    double cornerRadius = 0;
    bool masksToBounds = false;
    float opacity = 1.0f;
    // Only the mask's alpha counts; it lives in this layer's coordinate space.
    LayerRef mask;
    // Stretched over the bounds.
    std::shared_ptr<const GreyImage> contents;
    MagnificationFilter magnificationFilter = MagnificationFilter::linear;

    // Model values of the transform key paths.
    double rotationZ = 0;
    double scaleX = 1, scaleY = 1;
    void setValue(KeyPath path, double value);
    double value(KeyPath path) const;  // "transform.scale" reads the x scale

    // Sublayers, bottom to top.
    void addSublayer(LayerRef layer);  // on top; leaves any previous parent first
    void removeFromSuperlayer();
    const std::vector<LayerRef>& sublayers() const { return sublayers_; }
    Layer* superlayer() const { return superlayer_; }

    // Animations in the order added; a later one wins over an earlier one of the same path.
    void addAnimation(const BasicAnimation& animation, std::string key);  // replaces `key`
    const BasicAnimation* animation(const std::string& key) const;
    void removeAnimation(const std::string& key);
    const std::vector<std::pair<std::string, BasicAnimation>>& animations() const {
        return animations_;
    }
    // Drops animations that ended at or before t, here and in the subtree and masks.
    void removeFinishedAnimations(double t);

    // The value shown at media time t.
    double presentationValue(KeyPath path, double t) const;
    double presentationRotation(double t) const { return presentationValue(KeyPath::rotationZ, t); }
    double presentationScaleX(double t) const { return presentationValue(KeyPath::scaleX, t); }
    double presentationScaleY(double t) const { return presentationValue(KeyPath::scaleY, t); }
    // The three shown above, found in one walk of the animations (walkers of the whole tree
    // ask for them every frame).
    struct ShownTransform {
        double rotation = 0, scaleX = 1, scaleY = 1;
    };
    ShownTransform presentationTransform(double t) const;

    // The map from this layer's own coordinates to its parent's at media time t:
    //   translate(position) . rotate(rotation) . scale(sx, sy) . translate(-anchor * size - origin)
    // applied step by step onto `parent` (the parent's own coordinates to some outer space),
    // the no-op rotation and scale skipped. Every walker of the tree asks this, so the painter
    // and the damage tracker place a layer with the same bits. Not checked for finiteness.
    Affine transformAt(double t, const Affine& parent = {}) const {
        return transformAt(presentationTransform(t), parent);
    }
    // The same with the shown values already found.
    Affine transformAt(const ShownTransform& shown, const Affine& parent) const;

    virtual const ShapeLayer* asShapeLayer() const { return nullptr; }

  private:
    std::vector<LayerRef> sublayers_;
    Layer* superlayer_ = nullptr;
    std::vector<std::pair<std::string, BasicAnimation>> animations_;
};

// Fills a path (non-zero rule, no stroke) in the layer's own coordinates.
class ShapeLayer : public Layer {
  public:
    static std::shared_ptr<ShapeLayer> make(std::string name = {});

    Path path;
    std::optional<Color> fillColor = Color{0, 0, 0, 1};

    const ShapeLayer* asShapeLayer() const override { return this; }
};

}  // namespace orvane
