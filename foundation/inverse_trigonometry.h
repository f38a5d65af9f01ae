// Angles from coordinates and from cosines that are the same double on every platform.
// std::atan2 and std::acos come from the C runtime and round differently from one to the
// next (even glibc's differ between processors with and without fma); a turn worked out from
// two points, or an arc's flattening step, would then depend on the machine. These are built
// only from + - * / sqrt and the exact sine and cosine, to about 2^-100, so they round to the
// nearest double except within about 2^-100 of a midpoint, and agree everywhere.
#pragma once

namespace orvane {

// The angle of (x, y) from +x, in [-pi, pi], with C's signs of zero and infinities
// (exactAtan2(+0, -0) is pi, exactAtan2(-inf, +inf) is -pi/4); NaN gives NaN.
double exactAtan2(double y, double x);

// The angle in [0, pi] whose cosine is x; NaN outside [-1, 1].
double exactAcos(double x);

}  // namespace orvane
