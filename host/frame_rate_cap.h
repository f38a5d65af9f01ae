// The cap on redraws a second that `orvane run --max-fps N` and the hack's `-max-fps N` set:
// fewer frames of moving animations for less CPU on a machine that needs it. Without one the
// show redraws at the display's rate, at most 60 a second (more is not seen as smoother
// motion at the show's pace, and costs more CPU).
#pragma once

#include <algorithm>
#include <optional>

namespace orvane {

struct FramesPerSecondRange {
    double lowest, highest;
};
inline constexpr FramesPerSecondRange maxFramesPerSecondRange{1, 1000};
inline constexpr double defaultMaxFramesPerSecond = 60;

// Seconds between redraws while something moves, for a cap (none: the default) and the
// display's refresh rate (none when the window system tells none): the lower of the two.
inline double drawIntervalFor(std::optional<double> maxFramesPerSecond,
                              std::optional<double> displayRefreshRate) {
    double rate = maxFramesPerSecond.value_or(defaultMaxFramesPerSecond);
    if (displayRefreshRate && *displayRefreshRate > 0) rate = std::min(rate, *displayRefreshRate);
    return 1 / rate;
}

}  // namespace orvane
