// Sine and cosine that are the same double on every platform and C library.
// std::sin and std::cos come from the C runtime (glibc, Microsoft's, Apple's, WASI's musl),
// and those round differently on some inputs, so a point or a turn computed with them would
// differ from one platform to the next. These are built only from + - * and exact operations
// (round, fmod), carried to about 2^-100, so they round to the nearest double except within
// about 2^-100 of a midpoint, and agree everywhere.
#pragma once

#include "foundation/double_double.h"

namespace orvane {

struct SineCosine {
    double sin = 0;
    double cos = 1;
};

// sin x and cos x, each the double nearest the exact value for |x| < 2^30 (barring the
// midpoint cases above). Beyond 2^50 the argument is first reduced modulo the double nearest
// 2 pi, so the results there are still the same everywhere but not the nearest. Infinities
// and NaN give NaN.
SineCosine exactSinCos(double x);
inline double exactSin(double x) { return exactSinCos(x).sin; }
inline double exactCos(double x) { return exactSinCos(x).cos; }

// The same pair unrounded, for callers that correct an angle with it (the arc tangent).
struct SineCosineExtended {
    dd::Value sin;
    dd::Value cos{1, 0};
};
SineCosineExtended extendedSinCos(double x);

}  // namespace orvane
