// The macOS view invalidates its layer with these rectangles: a flipped or unscaled one would
// leave stale pixels on screen, so each case checks where a frame's pixels land in points.
#include "host/layer_rect.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(LayerRect, FramePixelsYDownBecomeLayerPointsYUp) {
    struct Case {
        const char* what;
        PixelRect pixels;
        double scale, layerHeight;
        Rect expected;
    };
    const Case cases[] = {
        {"the whole frame", {0, 0, 1600, 1200}, 2, 600, {{0, 0}, {800, 600}}},
        {"the top-left pixel", {0, 0, 1, 1}, 1, 600, {{0, 599}, {1, 1}}},
        {"the bottom-left pixel", {0, 599, 1, 1}, 1, 600, {{0, 0}, {1, 1}}},
        {"a block at scale 2", {200, 100, 40, 60}, 2, 300, {{100, 220}, {20, 30}}},
        // 100.5 points at scale 2 make 201 pixels: the frame hangs half a pixel below.
        {"a frame rounded up", {0, 0, 201, 201}, 2, 100.25, {{0, -0.25}, {100.5, 100.5}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layerRectOf(c.pixels, c.scale, c.layerHeight), c.expected) << c.what;
}

}  // namespace
}  // namespace orvane
