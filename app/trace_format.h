// JSON Lines describing what a scene does.
#pragma once

#include <cstdint>
#include <string>

namespace orvane {
class OrvaneScene;
}

namespace orvane::app {

// {"event":"scene",...}: the grid, the grain and the generator after construction.
std::string sceneLine(const OrvaneScene& scene, std::uint64_t seed);

}  // namespace orvane::app
