// Distances that are the same double on every platform and C library.
// std::hypot promises no particular rounding, and glibc, musl and macOS's libm disagree on a
// good share of inputs, so a scene measured with it would depend on the C library. exactHypot
// is correctly rounded instead, and is built only from operations IEEE 754 rounds exactly
// (+ - * /, sqrt, fma, and ldexp/frexp, which are exact), so every platform agrees on it.
#pragma once

namespace orvane {

// The double nearest sqrt(x^2 + y^2), ties to even; no spurious overflow or underflow.
// As C's hypot: an infinite argument gives +inf even when the other is NaN; otherwise a NaN
// argument gives NaN.
double exactHypot(double x, double y);

}  // namespace orvane
