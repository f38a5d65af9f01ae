/*
 * Maps a time to an animated value, or to none when the animation does not apply.
 */
#include "foundation/animation.h"

namespace orvane {

std::optional<double> BasicAnimation::valueAt(double t) const {
    if (t < beginTime) {
        if (fillMode == FillMode::backwards) return fromValue;
        return std::nullopt;
    }
    // The end itself is excluded, and a NaN time also lands here.
    if (!(t < endTime())) return std::nullopt;
    double fraction = duration > 0 ? (t - beginTime) / duration : 1;
    double progress = timing.progress(fraction);
    // From 10 to 30 at progress 0.25 gives 15.
    return fromValue + (toValue - fromValue) * progress;
}

}  // namespace orvane
