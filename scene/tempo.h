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
    // A mask waits at this scale, a speck or a hairline, rather than 0, which would make its
    // transform singular.
    static constexpr double revealSpeck = 0.0001;
    // A replaced block's layer goes this long after the new block's reveal has ended, when it
    // lies unseen beneath it.
    static constexpr double cleanUpAfterReveal = 0.05;
};

}  // namespace orvane
