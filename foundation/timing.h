// A timing curve: the cubic Bezier from (0, 0) to (1, 1) with two control points, mapping the
// elapsed fraction of an animation to its progress. Control points are 32-bit floats, as the
// curves are written; the solve runs in double precision to 1e-12 in x.
#pragma once

namespace orvane {

struct TimingFunction {
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1;

    static constexpr TimingFunction linear() { return {0.0f, 0.0f, 1.0f, 1.0f}; }

    // Progress for an elapsed fraction; fractions outside 0...1 clamp to the ends.
    double progress(double fraction) const;

    friend constexpr bool operator==(const TimingFunction&, const TimingFunction&) = default;
};

}  // namespace orvane
