// JSON Lines describing what a scene does. Keys appear in a fixed order; numbers read back to
// the same doubles; inks, motifs and palettes by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "scene/scene_observer.h"

namespace orvane {
class OrvaneScene;
}

namespace orvane::app {

// {"event":"scene",...}: the grid, the grain and the generator after construction.
std::string sceneLine(const OrvaneScene& scene, std::uint64_t seed);
// {"event":"timers",...}: how many timer entries ran and how many still wait.
std::string timersLine(double now, std::size_t ran, std::size_t pending);
// {"event":"compose",...}: the new composition and its blocks with their reveals.
std::string composeLine(const OrvaneScene& scene, const CompositionReport& report);
// {"event":"beat",...}: the event drawn and every turn and replacement it made.
std::string beatLine(const OrvaneScene& scene, const BeatReport& report);

// Writes one line per timers run, composition and beat as the scene ticks.
class TraceWriter : public SceneObserver {
  public:
    explicit TraceWriter(std::ostream& out) : out_(out) {}
    void timersRan(const OrvaneScene& scene, double now, std::size_t ran) override;
    void composed(const OrvaneScene& scene, const CompositionReport& report) override;
    void beatFired(const OrvaneScene& scene, const BeatReport& report) override;

  private:
    std::ostream& out_;
};

}  // namespace orvane::app
