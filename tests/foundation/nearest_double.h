// Whether a double is the one nearest an exact value, decided in 200-bit arithmetic: the
// value must lie between the midpoints to the double's neighbours. Far finer than any error
// the functions under test could have, so a failure is theirs.
#pragma once

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace orvane::testing {

using Real = boost::multiprecision::number<
    boost::multiprecision::cpp_bin_float<200, boost::multiprecision::digit_base_2>>;

inline std::string hex(double v) {
    std::ostringstream out;
    out << std::hexfloat << v;
    return out.str();
}

// Empty when r is the double nearest `exact`; else which way it is off.
inline std::string nearestError(double r, const Real& exact) {
    if (!std::isfinite(r)) return "not finite";
    constexpr double inf = std::numeric_limits<double>::infinity();
    const Real below = (Real(r) + Real(std::nextafter(r, -inf))) / 2;
    const Real above = (Real(r) + Real(std::nextafter(r, inf))) / 2;
    if (exact < below) return "too large";
    if (exact > above) return "too small";
    return "";
}

}  // namespace orvane::testing
