/*
 * Flips y and turns device pixels into points.
 */
#include "host/layer_rect.h"

namespace orvane {

Rect layerRectOf(const PixelRect& pixels, double scale, double layerHeight) {
    // At scale 2, a pixel edge at 201 in height 100 gives -0.5.
    const double bottom = layerHeight - (pixels.y + pixels.height) / scale;
    return {{pixels.x / scale, bottom}, {pixels.width / scale, pixels.height / scale}};
}

}  // namespace orvane
