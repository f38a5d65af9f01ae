/*
 * Folds a layer's drawing state into the digest in a fixed order, recursing into the mask and
 * sublayers at the same time. Each step mixes into the running value, so reordering the calls
 * changes the resulting digests.
 */
#include "foundation/layer_digest.h"

namespace orvane {

void digestLayer(const Layer& layer, double time, LayerDigest& d, bool withSublayers,
                 bool withMask) {
    digestLayer(layer, layer.presentationTransform(time), time, d, withSublayers, withMask);
}

void digestLayer(const Layer& layer, const Layer::ShownTransform& shown, double time,
                 LayerDigest& d, bool withSublayers, bool withMask) {
    d.add(static_cast<double>(layer.opacity));
    d.add(layer.bounds);
    d.add(layer.position.x), d.add(layer.position.y);
    d.add(layer.anchorPoint.x), d.add(layer.anchorPoint.y);
    d.add(layer.backgroundColor);
    d.add(layer.cornerRadius);
    d.add(layer.masksToBounds);
    // Contents count by address, not by pixels, which relies on a shared image staying unchanged.
    d.add(layer.contents.get());
    d.add(std::uint64_t(layer.magnificationFilter));
    d.add(shown.rotation);
    d.add(shown.scaleX);
    d.add(shown.scaleY);
    if (const ShapeLayer* shape = layer.asShapeLayer()) {
        d.add(shape->fillColor);
        d.add(shape->path.digest());
    }
    if (withMask) {
        d.add(layer.mask.get());
        if (layer.mask) digestLayer(*layer.mask, time, d, true);
    }
    if (withSublayers) {
        for (const LayerRef& child : layer.sublayers()) {
            // The child's address goes in before its state, so swapping two look-alike siblings
            // still changes what is folded.
            d.add(child.get());
            digestLayer(*child, time, d, true);
        }
    }
}

}  // namespace orvane
