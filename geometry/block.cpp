/*
 * Builds a block's fixed layer tree from its spec: the spec decides the parts, inks and rotation,
 * the frame the size.
 */
#include "geometry/block.h"

#include <numbers>
#include <string>

namespace orvane {

double turnAngle(std::int64_t turns) { return static_cast<double>(turns) * std::numbers::pi * 0.5; }

Block::Block(const Spec& s, Rect frame, double /*scale*/)
    : spec(s), layer(Layer::make("block")), art(Layer::make("art")) {
    layer->setFrame(frame);
    layer->masksToBounds = true;
    layer->backgroundColor = colorOf(spec.colors.ground);

    art->setFrame(layer->bounds);
    for (const Part& part : partsOf(spec.motif)) {
        auto shape = ShapeLayer::make(std::string(motifName(spec.motif)));
        shape->setFrame(art->bounds);
        // Width scales both axes, so the outline fits the cell only when the frame is square.
        shape->path = part.shape.path(frame.size.width);
        shape->fillColor = colorOf(part.role == Role::a ? spec.colors.a : spec.colors.b);
        art->addSublayer(shape);
    }
    // Rotating art and not layer keeps the clip and ground upright.
    art->setValue(KeyPath::rotationZ, turnAngle(spec.turns));
    layer->addSublayer(art);
}

}  // namespace orvane
