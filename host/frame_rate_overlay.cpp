/*
 * Counts scene frames between updates and turns them into a rate caption for the frame's corner.
 */
#include "host/frame_rate_overlay.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "compositor/label.h"

namespace orvane {

bool FrameRateOverlay::update(double now) {
    if (!since_) {
        since_ = now;
        frames_ = 0;
        return false;
    }
    if (now < *since_ + 1) return false;
    char text[32];
    // Divides by the time really elapsed, so a late call stays correct: 90 frames in 1.5 s give
    // 60.0.
    std::snprintf(text, sizeof text, "FPS: %.1f", double(frames_) / (now - *since_));
    since_ = now;
    frames_ = 0;
    // The new count has already begun, so an unchanged text only spares the redraw.
    if (text_ == text) return false;
    text_ = text;
    return true;
}

double FrameRateOverlay::nextUpdate() const {
    return since_ ? *since_ + 1 : -std::numeric_limits<double>::infinity();
}

PixelRect FrameRateOverlay::placeIn(PixelSize frame, double scale) const {
    // About 11-point text, a little in from the corner; a preview's small frame clips it.
    const int margin = int(std::lround(6 * scale));
    const int width = int(std::lround(80 * scale));
    const int height = int(std::lround(18 * scale));
    // At scale 1 in a frame 600 high, y is 600 - 6 - 18 = 576.
    return PixelRect{margin, frame.height - margin - height, width, height};
}

void FrameRateOverlay::draw(Frame& frame, PixelRect where) const {
    drawCaption(frame, text_, where, Color{1, 1, 1, 1}, Color{0, 0, 0, 0.6});
}

}  // namespace orvane
