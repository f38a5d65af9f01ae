/*
 * Registers the scene options on a command, each writing its parsed value straight into the
 * caller's SceneOptions. The defaults shown are read during the call, so a command with its own
 * default must set it first, as render does with scale.
 */
#include "app/scene_options.h"

#include "app/limits.h"
#include "app/value_options.h"

namespace orvane::app {

void addSceneOptions(Command& command, SceneOptions& options, const std::string& scaleNote) {
    command.add(sizeOption("--size", options.size,
                           "Scene size in points, 1 to " + shownNumber(maxSidePoints) + " a side",
                           shownSize(options.size)));
    // Checked with the scene's other bounds (checkSceneBounds), after the number itself.
    static_assert(minScale == 1.0 / 64 && maxScale == 64, "--scale's range as --help shows it");
    // The parser keeps a reference to `options`, which must outlive the command's parsing.
    command.add({"--scale", "FLOAT:[1/64, 64]",
                 "Backing scale, device pixels per point" + scaleNote, shownNumber(options.scale),
                 false, [&options](const std::string& text) { options.scale = parseScale(text); }});
    command.add(seedOption(options.seed, "Seed of the scene, decimal or 0x-hex",
                           std::to_string(options.seed)));
}

}  // namespace orvane::app
