// The options every scene command takes: --size, --scale and --seed.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

#include "foundation/coordinates.h"

namespace orvane::app {

struct SceneOptions {
    std::string size = "1920x1080";
    std::string scale = "2";
    std::string seed = "1";

    // Checked values; UsageError on bad input.
    Size points() const;
    double backingScale() const;
    std::uint64_t seedValue() const;
};

void addSceneOptions(CLI::App& command, SceneOptions& options);

}  // namespace orvane::app
