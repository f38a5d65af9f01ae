#include "app/scene_options.h"

#include "app/options.h"

namespace orvane::app {

Size SceneOptions::points() const { return parseSize(size); }
double SceneOptions::backingScale() const { return parseScale(scale); }
std::uint64_t SceneOptions::seedValue() const { return parseSeed(seed); }

void addSceneOptions(CLI::App& command, SceneOptions& options) {
    command.add_option("--size", options.size, "Scene size in points, WIDTHxHEIGHT")
        ->capture_default_str();
    command.add_option("--scale", options.scale, "Backing scale, device pixels per point")
        ->capture_default_str();
    command.add_option("--seed", options.seed, "Seed, decimal or 0x-hex unsigned 64-bit")
        ->capture_default_str();
}

}  // namespace orvane::app
