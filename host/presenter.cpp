#include "host/presenter.h"

#include <cmath>

namespace orvane {

PixelSize pixelSizeFor(Size points, double scale) {
    const double w = std::ceil(points.width * scale), h = std::ceil(points.height * scale);
    // Beyond this a frame would not fit in memory; such sizes come from no real screen.
    constexpr double largest = 1 << 15;
    if (!(w >= 1 && h >= 1 && w <= largest && h <= largest)) return {};
    return {int(w), int(h)};
}

const std::vector<PixelRect>& Presenter::update(const Layer& root, Size points, double scale,
                                                double time) {
    redrawn_.clear();
    const PixelSize size = pixelSizeFor(points, scale);
    if (size.empty()) return redrawn_;
    if (!compositor_ || size != size_ || scale != scale_) {
        compositor_ = std::make_unique<Compositor>(size.width, size.height, scale);
        size_ = size;
        scale_ = scale;
        tracker_.reset();
    }
    redrawn_ = tracker_.update(root, size.width, size.height, scale, time);
    if (redraw_ == Redraw::wholeFrame && !redrawn_.empty())
        redrawn_ = {PixelRect{0, 0, size.width, size.height}};
    for (const PixelRect& rect : redrawn_) compositor_->render(root, time, rect);
    return redrawn_;
}

}  // namespace orvane
