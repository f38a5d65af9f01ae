// `orvane still`: renders one picture of a scene to a PNG file. Without --at it shows the
// fresh scene (grain only); with --at T it ticks the frames a trace would tick up to T and
// shows the picture at media time start + T.
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "app/clock_options.h"
#include "app/commands.h"
#include "app/options.h"
#include "app/scene_options.h"
#include "compositor/compositor.h"
#include "compositor/layer_dump.h"
#include "scene/orvane_scene.h"

namespace orvane::app {

namespace {
struct StillOptions {
    SceneOptions scene;
    FrameClockOptions clock;
    std::string out;
    std::string at;      // empty: the fresh scene at time 0
    std::string layers;  // empty: no layer dump
};

int runStill(const StillOptions& options) {
    const Size size = options.scene.points();
    const double scale = options.scene.backingScale();
    const std::uint64_t seed = options.scene.seedValue();
    const FrameClock clock = options.clock.clock();
    std::optional<double> at;
    if (!options.at.empty()) {
        at = parseNumber(options.at, "--at", 0);
        checkFrameCount(clock, *at, "--at");
    }
    checkWritableFile(options.out);
    if (!options.layers.empty()) checkWritableFile(options.layers, "--layers");

    OrvaneScene scene(size, scale, seed);
    const DeviceSize device = deviceSizeFor(size, scene.scale());
    double time = 0;
    if (at) {
        // Every tick up to and including --at, as the trace ticks them.
        clock.runTicks(0, clock.ticksWithin(*at, FrameClock::End::included),
                       [&](double tickTime) { scene.tick(tickTime); });
        time = clock.start + *at;
    }

    Compositor compositor(device.width, device.height, scene.scale());
    compositor.render(*scene.root(), time);
    writePngOrRefuse(compositor.frame(), options.out);

    if (!options.layers.empty()) {
        std::ofstream file(options.layers);
        file << presentationTreeJson(*scene.root(), time) << '\n';
        if (!file) throw UsageError("cannot write '" + options.layers + "'");
    }
    return 0;
}
}  // namespace

void addStillCommand(CLI::App& app, CommandAction& action) {
    auto options = std::make_shared<StillOptions>();
    auto* command = app.add_subcommand("still", "Render one picture of a scene to a PNG file");
    addSceneOptions(*command, options->scene);
    command->add_option("--out", options->out, "Output PNG file")->required();
    command->add_option("--at", options->at,
                        "Seconds after the first frame: tick the scene up to then and show it");
    command->add_option("--layers", options->layers,
                        "Also write the layer tree as shown, as JSON, to this file");
    addFrameClockOptions(*command, options->clock);
    command->callback([options, &action] { action = [options] { return runStill(*options); }; });
}

}  // namespace orvane::app
