// Renders a layer tree as it shows at a media time into a Frame (Cairo underneath).
// The tree is only read. Rules honoured: anchor and position; rotation and scale about the
// anchor; masks-to-bounds clipping rounded by the corner radius; a mask's alpha applied to the
// whole masked layer including its background; group opacity; nearest-neighbour contents;
// later sublayers on top.
#pragma once

#include <optional>

#include "compositor/frame.h"
#include "foundation/layer.h"

namespace orvane {

class Compositor {
public:
    // A frame of width x height device pixels; `scale` device pixels per point.
    Compositor(int widthPixels, int heightPixels, double scale);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Draws `root` (its frame in points, y up, placed at the frame's lower left) at time t.
    // With a region only those pixels are redrawn; the rest of the frame is left as it was.
    void render(const Layer& root, double time, std::optional<PixelRect> region = std::nullopt);

    const Frame& frame() const { return frame_; }
    Frame& frame() { return frame_; }
    double scale() const { return scale_; }

private:
    Frame frame_;
    double scale_ = 1;
    struct Impl;
    Impl* impl_ = nullptr;
};

}  // namespace orvane
