// The steady clock `trace` and `still` tick a scene with, as a host showing `fps` frames a
// second from media time `start` would: frame k at start + k / fps (k as a double divided by
// fps, then added to start). Both commands share it so a still matches the trace frame for
// frame.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

namespace orvane {
class OrvaneScene;
}

namespace orvane::app {

struct FrameClock {
    double start = 100;  // media time of frame 0, seconds
    double fps = 15;

    double timeOf(std::int64_t frame) const { return start + static_cast<double>(frame) / fps; }
};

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

// Ticks frames 0, 1, ... while k / fps < seconds, or <= seconds when `inclusive`.
void tickFrames(OrvaneScene& scene, const FrameClock& clock, double seconds, bool inclusive);

}  // namespace orvane::app
