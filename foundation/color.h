// An sRGB colour with straight (not premultiplied) alpha, components in 0...1.
#pragma once

namespace orvane {

struct Color {
    double red = 0, green = 0, blue = 0, alpha = 1;
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace orvane
