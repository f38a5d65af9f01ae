// `orvane still`: renders one picture of a scene to a PNG file.
#include <iostream>
#include <memory>

#include "app/commands.h"
#include "app/options.h"
#include "app/scene_options.h"
#include "compositor/compositor.h"
#include "scene/orvane_scene.h"

namespace orvane::app {

namespace {
struct StillOptions {
    SceneOptions scene;
    std::string out;
};

int runStill(const StillOptions& options) {
    Size size = options.scene.points();
    double scale = options.scene.backingScale();
    std::uint64_t seed = options.scene.seedValue();
    checkWritableFile(options.out);

    OrvaneScene scene(size, scale, seed);
    DeviceSize device = deviceSizeFor(size, scene.scale);
    Compositor compositor(device.width, device.height, scene.scale);
    compositor.render(*scene.root, 0);
    std::string error;
    if (!compositor.frame().writePng(options.out, &error))
        throw UsageError("cannot write '" + options.out + "': " + error);
    return 0;
}
}  // namespace

void addStillCommand(CLI::App& app, CommandAction& action) {
    auto options = std::make_shared<StillOptions>();
    auto* command = app.add_subcommand("still", "Render one picture of a scene to a PNG file");
    addSceneOptions(*command, options->scene);
    command->add_option("--out", options->out, "Output PNG file")->required();
    command->callback([options, &action] { action = [options] { return runStill(*options); }; });
}

}  // namespace orvane::app
