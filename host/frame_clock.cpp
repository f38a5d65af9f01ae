#include "host/frame_clock.h"

#include <cmath>

namespace orvane {

namespace {
// Beyond 2^53 ticks a count no longer converts to a distinct double; nothing runs that long.
constexpr std::int64_t maxTicks = std::int64_t(1) << 53;

// The length of the prefix of ticks 0, 1, ... for which `isIn` holds. `estimate` only saves
// the walk from 0; the rule itself decides every tick at the border.
template <class IsIn>
std::int64_t prefixLength(double estimate, IsIn isIn) {
    std::int64_t n = 0;
    if (estimate > 0) n = estimate < double(maxTicks) ? std::int64_t(estimate) : maxTicks;
    while (n > 0 && !isIn(n - 1)) --n;
    while (n < maxTicks && isIn(n)) ++n;
    return n;
}
}  // namespace

std::int64_t FrameClock::ticksDueBy(double time) const {
    return prefixLength(std::floor((time - start) * ticksPerSecond) + 1,
                        [&](std::int64_t k) { return tickTime(k) <= time; });
}

std::int64_t FrameClock::ticksWithin(double seconds, End end) const {
    const double estimate = std::floor(seconds * ticksPerSecond) + 1;
    if (end == End::included)
        return prefixLength(estimate, [&](std::int64_t k) { return offsetOf(k) <= seconds; });
    return prefixLength(estimate, [&](std::int64_t k) { return offsetOf(k) < seconds; });
}

}  // namespace orvane
