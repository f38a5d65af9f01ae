// `orvane trace`: runs a scene headless and prints what it does as JSON Lines.
#include <iostream>
#include <memory>

#include "app/commands.h"
#include "app/options.h"
#include "app/scene_options.h"
#include "app/trace_format.h"
#include "scene/orvane_scene.h"

namespace orvane::app {

void addTraceCommand(CLI::App& app, CommandAction& action) {
    auto options = std::make_shared<SceneOptions>();
    auto* command = app.add_subcommand("trace", "Print what a scene does, as JSON Lines");
    addSceneOptions(*command, *options);
    command->callback([options, &action] {
        action = [options] {
            Size size = options->points();
            double scale = options->backingScale();
            std::uint64_t seed = options->seedValue();
            OrvaneScene scene(size, scale, seed);
            std::cout << sceneLine(scene, seed) << '\n';
            return 0;
        };
    });
}

}  // namespace orvane::app
