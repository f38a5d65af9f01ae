/*
 * Registers the scene clock's two options with the caller's current values as the defaults shown
 * in help, and refuses runs with too many frames.
 */
#include "app/clock_options.h"

#include "app/options.h"
#include "app/value_options.h"

namespace orvane::app {

void addFrameClockOptions(Command& command, FrameClockOptions& options) {
    command.add(numberOption("--fps", options.fps, NumberRange::above(0),
                             "Frames per second the scene is ticked at", shownNumber(options.fps)));
    command.add(finiteOption("--start", options.start, "Media time of the first frame, seconds",
                             shownNumber(options.start)));
}

void checkFrameCount(const FrameClock& clock, double seconds, const std::string& option) {
    // Negated so that a NaN product is refused too; 10 s at 15 ticks a second counts 150 frames.
    if (!(seconds * clock.ticksPerSecond <= maxFrames))
        throw UsageError(option + " times --fps must stay within " +
                         std::to_string(static_cast<long long>(maxFrames)) + " frames");
}

}  // namespace orvane::app
