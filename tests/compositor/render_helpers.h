// Small trees and pixel probes shared by the compositor tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "compositor/compositor.h"
#include "foundation/layer.h"

namespace orvane::testing {

inline constexpr Color white{1, 1, 1, 1};
inline constexpr Color red{1, 0, 0, 1};
inline constexpr Color blue{0, 0, 1, 1};
inline constexpr Color black{0, 0, 0, 1};

inline LayerRef solidLayer(Rect frame, Color color, std::string name = {}) {
    auto layer = Layer::make(std::move(name));
    layer->setFrame(frame);
    layer->backgroundColor = color;
    return layer;
}

// The device pixel under a point (points, y up) of a compositor's frame.
inline Rgba8 atPoint(const Compositor& c, double x, double y) {
    int px = static_cast<int>(std::floor(x * c.scale()));
    int py = static_cast<int>(std::floor(c.frame().height() - y * c.scale()));
    return c.frame().at(px, py);
}

inline std::string describe(Rgba8 p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) +
           ", " + std::to_string(p.a) + ")";
}

// Equal to within `tolerance` per channel (anti-aliasing and 8-bit rounding).
inline ::testing::AssertionResult near(Rgba8 actual, Rgba8 expected, int tolerance = 2) {
    auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel " << describe(actual) << ", expected " << describe(expected);
}

inline Rgba8 rgba(Color c) {
    auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
    return {byte(c.red), byte(c.green), byte(c.blue), byte(c.alpha)};
}

}  // namespace orvane::testing
