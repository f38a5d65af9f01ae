// `orvane still`: renders one picture of a scene to a PNG, SVG or PDF file: it ticks the
// frames a trace would tick up to --at T and shows the picture at media time start + T.
// Without --at, T is a moment when the first composition stands complete.
#include <iostream>
#include <memory>
#include <optional>

#include "app/clock_options.h"
#include "app/commands.h"
#include "app/limits.h"
#include "app/options.h"
#include "app/scene_options.h"
#include "app/still_format.h"
#include "app/value_options.h"
#include "compositor/compositor.h"
#include "compositor/layer_dump.h"
#include "compositor/png_encoding.h"
#include "foundation/error.h"
#include "host/headless/atomic_file.h"
#include "host/stop_signal.h"
#include "scene/orvane_scene.h"

namespace orvane::app {

namespace {

// The default --at, seconds: the first composition complete. It starts 0.65 s after the first
// frame, its last reveal 1.96 s later at most (the wave's spread and jitter), and a reveal
// takes 1.15 s, so every size and seed has it whole by 3.8 s; the beats after it change a few
// blocks at a time.
constexpr double defaultStillAt = 5;

struct StillOptions {
    SceneOptions scene;
    FrameClockOptions clock;
    std::string out;
    double at = defaultStillAt;
    std::optional<std::string> layers;  // none: no layer dump
};

int runStill(const StillOptions& options) {
    // 1. Every value and bound, before anything is built.
    const Size size = options.scene.size;
    const double scale = options.scene.scale;
    const std::uint64_t seed = options.scene.seed;
    const FrameClock clock = options.clock.clock();
    const double at = options.at;
    checkSceneBounds(size, scale);
    checkFrameCount(clock, at, "--at");
    checkShowTime(clock.start, at, "--at");
    const StillFormat format = stillFormatFor(options.out);
    checkWritableFile(options.out);
    if (options.layers) {
        checkWritableFile(*options.layers, "--layers");
        checkDistinctFiles(options.out, "--out", *options.layers, "--layers");
    }

    // 2. The picture. A stop signal ends it between ticks or before a file is renamed into
    // place; no file is then left behind.
    catchStopSignals();
    try {
        OrvaneScene scene(size, scale, seed);
        const DeviceSize device = deviceSizeFor(size, scene.scale());
        // Every tick up to and including --at, as the trace ticks them.
        clock.runTicks(0, clock.ticksWithin(at, FrameClock::End::included), [&](double tickTime) {
            throwIfStopRequested("still");
            scene.tick(tickTime);
        });
        const double time = clock.start + at;

        // Both files are written in full before either replaces anything: a disk that fills
        // up on the second leaves both as they were.
        AtomicFile picture(options.out);
        if (format == StillFormat::png) {
            Compositor compositor(device.width, device.height, scene.scale());
            compositor.render(*scene.root(), time);
            throwIfStopRequested("still");
            picture.write(encodePng(compositor.frame()));
        } else {
            writeVectorStill(*scene.root(), time, size, scene.scale(),
                             format == StillFormat::svg ? VectorFormat::svg : VectorFormat::pdf,
                             picture);
        }
        std::optional<AtomicFile> layers;
        if (options.layers) {
            layers.emplace(*options.layers);
            layers->write(presentationTreeJson(*scene.root(), time) + '\n');
        }
        throwIfStopRequested("writing the picture");
        if (layers)
            AtomicFile::commitTogether(picture, *layers);
        else
            picture.commit();
    } catch (const Interrupted& e) {
        throw Interrupted(std::string(e.what()) + "; '" + options.out + "' was not written",
                          e.signal);
    }
    return 0;
}
}  // namespace

void addStillCommand(CommandLine& commandLine) {
    auto options = std::make_shared<StillOptions>();
    Command& command = commandLine.add(
        "still", "Render one picture of a scene to a PNG file, or as vectors to an SVG or PDF file",
        [options] { return runStill(*options); });
    addSceneOptions(command, options->scene);
    command.add(fileOption("--out", options->out, "FILE",
                           "Output file: .png, or .svg / .pdf for vectors on a page of --size "
                           "points showing the picture the PNG at --scale shows",
                           true));
    command.add(numberOption("--at", options->at, NumberRange::atLeast(0),
                             "Seconds after the first frame: tick the scene up to then and show "
                             "it. The default shows the first composition complete, its reveals "
                             "done; 0 shows the first frame, before any block",
                             shownNumber(options->at)));
    command.add(fileOption("--layers", options->layers, "FILE",
                           "Also write the layer tree as shown, as JSON, to this file", false));
    addFrameClockOptions(command, options->clock);
}

}  // namespace orvane::app
