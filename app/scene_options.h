// The options every scene command takes: --size, --scale and --seed.
#pragma once

#include <cstdint>
#include <string>

#include "app/command_line.h"
#include "foundation/coordinates.h"

namespace orvane::app {

struct SceneOptions {
    Size size{1920, 1080};
    // still and trace: a high-density screen's; render sets its own.
    double scale = 2;
    std::uint64_t seed = 1;
};

// `scaleNote` ends --scale's description: why a command's default differs.
void addSceneOptions(Command& command, SceneOptions& options, const std::string& scaleNote = {});

}  // namespace orvane::app
