// A narrow window on a running scene for tools that report what it does. The engine never
// prints; it tells an observer, if one is set, after each step. Observers only read.
#pragma once

#include <cstddef>

#include "scene/scene_reports.h"

namespace orvane {

class OrvaneScene;

class SceneObserver {
  public:
    virtual ~SceneObserver() = default;
    // After the due timers of a tick ran; `ran` is at least 1.
    virtual void timersRan(const OrvaneScene&, double /*now*/, std::size_t /*ran*/) {}
    // After a composition, with the new blocks already in the scene's list.
    virtual void composed(const OrvaneScene&, const CompositionReport&) {}
    // After a beat, once the next beat is scheduled.
    virtual void beatFired(const OrvaneScene&, const BeatReport&) {}
};

}  // namespace orvane
