// An angle from a first guess and one exact correction: for a guess g of the angle of (a, b),
// tan(angle - g) = (b cos g - a sin g) / (a cos g + b sin g), computed in double-double with
// the exact sine and cosine of g. A guess within 2^-30 makes that ratio d so small that
// atan d = d - d^3/3 to far below 2^-100, so the angle is g + d - d^3/3.
#include "foundation/inverse_trigonometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/double_double.h"
#include "foundation/trigonometry.h"

namespace orvane {
namespace {

using dd::Value;

constexpr Value halfPi{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr Value pi{0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr Value quarterPi{0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55};

// atan(b / a) for 0 <= b <= a, both between 2^-70 and 1 (or b zero).
double guessedAngle(double a, double b) {
    // Three halvings, atan t = 2 atan(t / (1 + sqrt(1 + t^2))), bring t below tan(pi/32),
    // where five terms of the series leave under 2^-36.
    double t = b / a;
    for (int i = 0; i < 3; ++i) t = t / (1 + std::sqrt(1 + t * t));
    const double t2 = t * t;
    return 8 * (t * (1 + t2 * (-1.0 / 3 + t2 * (1.0 / 5 + t2 * (-1.0 / 7 + t2 * (1.0 / 9))))));
}

// The angle of the vector (a, b), 0 <= b <= a, in [0, pi/4].
Value angleOf(Value a, Value b) {
    const double guess = guessedAngle(a.hi, b.hi);
    const SineCosineExtended g = extendedSinCos(guess);
    const Value across = dd::subtract(dd::multiply(b, g.cos), dd::multiply(a, g.sin));
    const Value along = dd::add(dd::multiply(a, g.cos), dd::multiply(b, g.sin));
    if (across.hi == 0) return {guess, 0};
    const Value d = dd::divide(across, along);
    return dd::add(dd::add(d, guess), -(d.hi * d.hi * d.hi / 3));
}

// The angle of (a, b) for a, b >= 0 and not both zero, a quarter turn split at the diagonal.
Value firstQuadrantAngle(Value a, Value b) {
    if (b.hi <= a.hi) return angleOf(a, b);
    return dd::subtract(halfPi, angleOf(b, a));
}

// Every pair is normalised: hi is its value rounded to the nearest double.
double rounded(Value v) { return v.hi; }

// The root of a double-double, to about 2^-104: the double root corrected by the residual.
Value squareRoot(Value q) {
    const double s = std::sqrt(q.hi);
    const Value residual = dd::subtract(q, dd::twoProduct(s, s));
    return dd::fastTwoSum(s, residual.hi / (2 * s));
}

}  // namespace

double exactAtan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const bool negativeY = std::signbit(y), negativeX = std::signbit(x);
    const double ay = std::fabs(y), ax = std::fabs(x);
    // On an axis, or toward infinity: C's table of special cases.
    double angle = 0;
    if (std::isinf(ax) && std::isinf(ay)) {
        angle = negativeX ? rounded(dd::add(halfPi, quarterPi)) : quarterPi.hi;
    } else if (std::isinf(ay) || ax == 0) {
        angle = ay == 0 ? (negativeX ? pi.hi : 0) : halfPi.hi;
    } else if (std::isinf(ax) || ay == 0) {
        angle = negativeX ? pi.hi : 0;
    } else {
        int exponentX = 0, exponentY = 0;
        std::frexp(ax, &exponentX);
        std::frexp(ay, &exponentY);
        Value theta;
        if (exponentX - exponentY > 62) {
            // atan t = t - t^3/3 with t^3/3 below 2^-120 of t: the quotient itself, rounded once.
            theta = {ay / ax, 0};
        } else if (exponentY - exponentX > 62) {
            theta = dd::add(halfPi, -(ax / ay));
        } else {
            // A power of two keeps every product below in the normal range.
            const int scale = -std::max(exponentX, exponentY);
            theta = firstQuadrantAngle({std::ldexp(ax, scale), 0}, {std::ldexp(ay, scale), 0});
        }
        angle = rounded(negativeX ? dd::subtract(pi, theta) : theta);
    }
    return negativeY ? -angle : angle;
}

double exactAcos(double x) {
    if (!(std::fabs(x) <= 1)) return std::numeric_limits<double>::quiet_NaN();
    if (x == 1) return 0;
    if (x == -1) return pi.hi;
    // acos x is the angle of (|x|, sqrt(1 - x^2)), turned over when x < 0. Near 1, 1 - |x|
    // is exact, so the leg keeps its precision where the angle is small.
    const double ax = std::fabs(x);
    const Value squaredLeg = ax >= 0.5 ? dd::multiply(dd::twoSum(1, ax), 1 - ax)
                                       : dd::add(dd::negated(dd::twoProduct(x, x)), 1.0);
    const Value theta = firstQuadrantAngle({ax, 0}, squareRoot(squaredLeg));
    return rounded(x < 0 ? dd::subtract(pi, theta) : theta);
}

}  // namespace orvane
