// --fps and --start, the clock `trace` and `still` tick a scene with: FrameClock's rule, tick
// k at start + k / fps, as a host showing `fps` frames a second from media time `start` would.
// Both commands count with it so a still matches the trace frame for frame, and `render`
// (at 15 ticks a second) matches both.
#pragma once

#include <string>

#include "app/command_line.h"
#include "host/frame_clock.h"

namespace orvane::app {

// fps finite and above 0, start finite: the options refuse anything else.
struct FrameClockOptions {
    double fps = showTicksPerSecond;
    double start = 100;
    FrameClock clock() const { return {start, fps}; }
};
void addFrameClockOptions(Command& command, FrameClockOptions& options);

// Runs longer than this many frames are refused: they would never finish in practice.
inline constexpr double maxFrames = 1e8;
// UsageError naming `option` when `seconds` at this clock's rate exceeds maxFrames.
void checkFrameCount(const FrameClock& clock, double seconds, const std::string& option);

}  // namespace orvane::app
