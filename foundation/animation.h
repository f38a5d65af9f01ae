// A scheduled animation of one transform value of a layer.
//
// Before its begin time a backwards-filling animation shows its from-value; between begin and
// end it follows its timing curve; at and after its end it no longer applies and the layer's
// model value shows, so callers set the model value to the to-value.
#pragma once

#include <optional>

#include "foundation/timing.h"

namespace orvane {

// The animatable key paths: "transform.rotation.z", "transform.scale" (both axes),
// "transform.scale.x", "transform.scale.y".
enum class KeyPath { rotationZ, scale, scaleX, scaleY };

enum class FillMode { none, backwards };

struct BasicAnimation {
    KeyPath keyPath = KeyPath::rotationZ;
    double fromValue = 0;
    double toValue = 0;
    double beginTime = 0;  // absolute, seconds of the media clock
    double duration = 0.25;
    TimingFunction timing = TimingFunction::linear();
    FillMode fillMode = FillMode::none;

    double endTime() const { return beginTime + duration; }
    // The value this animation shows at time t, or none when it does not apply then.
    std::optional<double> valueAt(double t) const;

    friend bool operator==(const BasicAnimation&, const BasicAnimation&) = default;
};

}  // namespace orvane
