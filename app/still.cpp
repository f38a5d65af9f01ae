// `orvane still`: renders one picture of a scene to a PNG, SVG or PDF file. Without --at it shows
// the fresh scene (grain only); with --at T it ticks the frames a trace would tick up to T and
// shows the picture at media time start + T.
#include <iostream>
#include <memory>
#include <optional>

#include "app/clock_options.h"
#include "app/commands.h"
#include "app/limits.h"
#include "app/options.h"
#include "app/scene_options.h"
#include "app/still_format.h"
#include "compositor/compositor.h"
#include "compositor/layer_dump.h"
#include "foundation/error.h"
#include "host/headless/atomic_file.h"
#include "host/stop_signal.h"
#include "scene/orvane_scene.h"

namespace orvane::app {

namespace {
struct StillOptions {
    SceneOptions scene;
    FrameClockOptions clock;
    std::string out;
    // As given; none when the option is absent (an empty value is a bad value, not absence).
    std::optional<std::string> at;      // none: the fresh scene at time 0
    std::optional<std::string> layers;  // none: no layer dump
    std::string atText, layersText;     // what the parser fills
};

int runStill(const StillOptions& options) {
    // 1. Every value and bound, before anything is built.
    const Size size = options.scene.points();
    const double scale = options.scene.backingScale();
    const std::uint64_t seed = options.scene.seedValue();
    const FrameClock clock = options.clock.clock();
    checkSceneBounds(size, scale);
    std::optional<double> at;
    if (options.at) {
        at = parseNumber(*options.at, "--at", 0);
        checkFrameCount(clock, *at, "--at");
        checkShowTime(clock.start, *at, "--at");
    }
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
        double time = 0;
        if (at) {
            // Every tick up to and including --at, as the trace ticks them.
            clock.runTicks(0, clock.ticksWithin(*at, FrameClock::End::included),
                           [&](double tickTime) {
                               throwIfStopRequested("still");
                               scene.tick(tickTime);
                           });
            time = clock.start + *at;
        }

        if (format == StillFormat::png) {
            Compositor compositor(device.width, device.height, scene.scale());
            compositor.render(*scene.root(), time);
            throwIfStopRequested("still");
            writePngAtomically(compositor.frame(), options.out);
        } else {
            writeVectorStillAtomically(
                *scene.root(), time, size, scene.scale(),
                format == StillFormat::svg ? VectorFormat::svg : VectorFormat::pdf, options.out);
        }
        if (options.layers)
            writeTextFileAtomically(*options.layers,
                                    presentationTreeJson(*scene.root(), time) + '\n');
    } catch (const Interrupted& e) {
        throw Interrupted(std::string(e.what()) + "; '" + options.out + "' was not written",
                          e.signal);
    }
    return 0;
}
}  // namespace

void addStillCommand(CLI::App& app, CommandAction& action) {
    auto options = std::make_shared<StillOptions>();
    auto* command = app.add_subcommand(
        "still",
        "Render one picture of a scene to a PNG file, or as vectors to an SVG or PDF file");
    addSceneOptions(*command, options->scene);
    command
        ->add_option("--out", options->out,
                     "Output file: .png, or .svg / .pdf for vectors on a page of --size points "
                     "showing the picture the PNG at --scale shows")
        ->required();
    auto* at =
        command->add_option("--at", options->atText,
                            "Seconds after the first frame: tick the scene up to then and show it");
    auto* layers = command->add_option("--layers", options->layersText,
                                       "Also write the layer tree as shown, as JSON, to this file");
    addFrameClockOptions(*command, options->clock);
    command->callback([options, at, layers, &action] {
        if (at->count() > 0) options->at = options->atText;
        if (layers->count() > 0) options->layers = options->layersText;
        action = [options] { return runStill(*options); };
    });
}

}  // namespace orvane::app
