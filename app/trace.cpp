// `orvane trace`: runs a scene headless, without drawing, and prints what it does as JSON
// Lines: the scene, then every timers run, composition and beat as the frames tick.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>

#include "app/clock_options.h"
#include "app/commands.h"
#include "app/limits.h"
#include "app/options.h"
#include "app/scene_options.h"
#include "app/trace_format.h"
#include "app/value_options.h"
#include "foundation/error.h"
#include "scene/orvane_scene.h"

namespace orvane::app {

namespace {
struct TraceOptions {
    SceneOptions scene;
    FrameClockOptions clock;
    double seconds = 120;
};

// Stops the run at the first failed write (a full disk, /dev/full, a closed stdout) instead of
// computing the rest for nobody. The stream fails when stdio's buffer fails to flush; errno
// still says why.
void checkWritten(std::ostream& out) {
    if (out) return;
    const int error = errno != 0 ? errno : EIO;
    throw Unavailable(std::string("cannot write the trace to standard output: ") +
                      std::strerror(error));
}

int runTrace(const TraceOptions& options) {
    const Size size = options.scene.size;
    const double scale = options.scene.scale;
    const std::uint64_t seed = options.scene.seed;
    const double seconds = options.seconds;
    const FrameClock clock = options.clock.clock();
    checkFrameCount(clock, seconds, "--seconds");
    checkSceneBounds(size, scale);
    checkShowTime(clock.start, seconds, "--seconds");

    OrvaneScene scene(size, scale, seed);
    errno = 0;
    std::cout << sceneLine(scene, seed) << '\n';
    checkWritten(std::cout);
    TraceWriter writer(std::cout);
    scene.setObserver(&writer);
    // The ticks of a run `seconds` long: those whose offset is below it.
    clock.runTicks(0, clock.ticksWithin(seconds, FrameClock::End::excluded), [&](double time) {
        scene.tick(time);
        checkWritten(std::cout);
    });
    std::cout.flush();
    checkWritten(std::cout);
    return 0;
}
}  // namespace

void addTraceCommand(CommandLine& commandLine) {
    auto options = std::make_shared<TraceOptions>();
    Command& command = commandLine.add("trace", "Print what a scene does, as JSON Lines",
                                       [options] { return runTrace(*options); });
    addSceneOptions(command, options->scene);
    command.add(numberOption("--seconds", options->seconds, NumberRange::atLeast(0),
                             "Length of the run, seconds", shownNumber(options->seconds)));
    addFrameClockOptions(command, options->clock);
}

}  // namespace orvane::app
