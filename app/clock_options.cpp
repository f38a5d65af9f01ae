#include "app/clock_options.h"

#include <charconv>
#include <cmath>

#include "app/options.h"

namespace orvane::app {

namespace {
double parseFinite(const std::string& text, const std::string& option) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        throw UsageError(option + " must be a finite number, got '" + text + "'");
    return v;
}
}  // namespace

FrameClock FrameClockOptions::clock() const {
    FrameClock clock;
    clock.ticksPerSecond = parseNumber(fps, "--fps", 0, false);
    clock.start = parseFinite(start, "--start");
    return clock;
}

void addFrameClockOptions(CLI::App& command, FrameClockOptions& options) {
    command.add_option("--fps", options.fps, "Frames per second the scene is ticked at")
        ->capture_default_str();
    command.add_option("--start", options.start, "Media time of the first frame, seconds")
        ->capture_default_str();
}

void checkFrameCount(const FrameClock& clock, double seconds, const std::string& option) {
    if (!(seconds * clock.ticksPerSecond <= maxFrames))
        throw UsageError(option + " times --fps must stay within " +
                         std::to_string(static_cast<long long>(maxFrames)) + " frames");
}

}  // namespace orvane::app
