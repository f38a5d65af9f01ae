// The two timing curves and the durations of the block animations.
#pragma once

#include <bit>
#include <cstdint>

#include "foundation/timing.h"

namespace orvane {

struct Tempo {
    // Slow start, long settle: a turn that gathers itself and then lands softly.
    static constexpr TimingFunction turnCurve{0.72f, 0.0f, 0.22f, 1.0f};
    static constexpr TimingFunction revealCurve{0.6f, 0.0f, 0.28f, 1.0f};

    // Seconds. A turn by -1, 0 or 1 takes quarterTurn; any larger turn takes halfTurn.
    static constexpr double quarterTurn = 1.3;
    // One unit in the last place above the double nearest 1.755: busy times depend on it.
    static constexpr double halfTurn = std::bit_cast<double>(std::uint64_t{0x3FFC147AE147AE15});
    static constexpr double reveal = 1.15;
};

}  // namespace orvane
