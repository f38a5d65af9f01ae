// --fps and --start, the clock `trace` and `still` tick a scene with: FrameClock's rule, tick
// k at start + k / fps, as a host showing `fps` frames a second from media time `start` would.
// Both commands count with it so a still matches the trace frame for frame, and `render`
// (at 15 ticks a second) matches both.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "host/frame_clock.h"

namespace orvane::app {

// --fps and --start as text, checked by clock().
struct FrameClockOptions {
    std::string fps = "15";
    std::string start = "100";
    // fps finite and above 0, start finite; UsageError otherwise.
    FrameClock clock() const;
};
void addFrameClockOptions(CLI::App& command, FrameClockOptions& options);

// Runs longer than this many frames are refused: they would never finish in practice.
inline constexpr double maxFrames = 1e8;
// UsageError naming `option` when `seconds` at this clock's rate exceeds maxFrames.
void checkFrameCount(const FrameClock& clock, double seconds, const std::string& option);

}  // namespace orvane::app
