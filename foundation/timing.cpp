#include "foundation/timing.h"

#include <cmath>

namespace orvane {

namespace {

// One coordinate of the Bezier with end points 0 and 1: 3(1-s)^2 s p1 + 3(1-s) s^2 p2 + s^3.
double bezier(double s, double p1, double p2) {
    double inv = 1 - s;
    return 3 * inv * inv * s * p1 + 3 * inv * s * s * p2 + s * s * s;
}

double bezierSlope(double s, double p1, double p2) {
    double inv = 1 - s;
    return 3 * inv * inv * p1 + 6 * inv * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

}  // namespace

double TimingFunction::progress(double fraction) const {
    if (!(fraction > 0)) return 0;
    if (fraction >= 1) return 1;
    const double px1 = x1, py1 = y1, px2 = x2, py2 = y2;

    // x(s) is monotonic for control x in 0...1: Newton from a good guess, bisection as a net.
    double s = fraction;
    for (int i = 0; i < 8; ++i) {
        double error = bezier(s, px1, px2) - fraction;
        if (std::abs(error) < 1e-14) return bezier(s, py1, py2);
        double slope = bezierSlope(s, px1, px2);
        if (std::abs(slope) < 1e-9) break;
        double nextS = s - error / slope;
        if (nextS < 0 || nextS > 1) break;
        s = nextS;
    }
    double lo = 0, hi = 1;
    s = fraction;
    for (int i = 0; i < 200 && hi - lo > 1e-15; ++i) {
        double x = bezier(s, px1, px2);
        if (std::abs(x - fraction) < 1e-14) break;
        if (x < fraction) {
            lo = s;
        } else {
            hi = s;
        }
        s = (lo + hi) * 0.5;
    }
    return bezier(s, py1, py2);
}

}  // namespace orvane
