#include "foundation/animation.h"

#include <array>

namespace orvane {

namespace {
constexpr std::array<std::string_view, 4> names = {"transform.rotation.z", "transform.scale",
                                                   "transform.scale.x", "transform.scale.y"};
}

std::string_view keyPathName(KeyPath path) { return names[static_cast<int>(path)]; }

std::optional<KeyPath> keyPathNamed(std::string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<KeyPath>(i);
    return std::nullopt;
}

std::optional<double> BasicAnimation::valueAt(double t) const {
    if (t < beginTime) {
        if (fillMode == FillMode::backwards) return fromValue;
        return std::nullopt;
    }
    if (!(t < endTime())) return std::nullopt;
    double fraction = duration > 0 ? (t - beginTime) / duration : 1;
    double progress = timing.progress(fraction);
    return fromValue + (toValue - fromValue) * progress;
}

}  // namespace orvane
