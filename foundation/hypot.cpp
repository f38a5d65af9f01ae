// Correctly rounded hypot from exactly rounded operations only.
// Invariants the exactness rests on: doubles are IEEE binary64 evaluated in double precision
// (no x87 excess precision), rounding is to nearest, the build never contracts a * b + c into
// an fma behind our back (-ffp-contract=off), and every fma below is written out.
//
// The method: square both legs exactly as double-doubles, take sqrt of the rounded sum as a
// first candidate (within about one step of the answer), then move the candidate along the grid
// of representable results while the exact value lies beyond a midpoint. Whether
// sqrt(a^2 + b^2) lies above or below a midpoint m is the sign of a^2 + b^2 - m^2, a sum of
// eight doubles that are each exact, and that sign is found exactly with an expansion.
#include "foundation/hypot.h"

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

namespace orvane {
namespace {

static_assert(std::numeric_limits<double>::is_iec559, "needs IEEE 754 binary64 doubles");
static_assert(FLT_EVAL_METHOD == 0, "two-sum and two-product need no excess precision");

struct DoubleDouble {
    double hi = 0;
    double lo = 0;
};

// hi + lo == a * b exactly: the fma rounds once, so it returns the product's rounding error,
// which is representable while it is not below the normal range (the scaling keeps it there).
DoubleDouble exactProduct(double a, double b) {
    const double hi = a * b;
    return {hi, std::fma(a, b, -hi)};
}

// hi + lo == a + b exactly, for any finite a and b without overflow (Knuth's two-sum).
DoubleDouble exactSum(double a, double b) {
    const double hi = a + b;
    const double bPart = hi - a;
    const double aPart = hi - bPart;
    return {hi, (a - aPart) + (b - bPart)};
}

// -1, 0 or 1: the sign of the exact sum of the terms. Shewchuk's grow-expansion adds the terms
// one by one into an expansion, a list of doubles whose exact sum is the exact sum so far; with
// two-sum the list stays nonoverlapping and ordered by increasing magnitude (zeros aside), so its
// largest nonzero component outweighs all the others together and carries the sum's sign.
template <std::size_t count>
int signOfExactSum(const std::array<double, count>& terms) {
    std::array<double, count> expansion{};
    std::size_t length = 0;
    for (const double term : terms) {
        double carry = term;
        for (std::size_t i = 0; i < length; ++i) {
            const DoubleDouble sum = exactSum(carry, expansion[i]);
            expansion[i] = sum.lo;
            carry = sum.hi;
        }
        expansion[length++] = carry;
    }
    for (std::size_t i = length; i-- > 0;)
        if (expansion[i] != 0) return expansion[i] > 0 ? 1 : -1;
    return 0;
}

// The scaled legs, squared exactly.
struct SquaredLegs {
    DoubleDouble a2;
    DoubleDouble b2;
};

// The sign of a^2 + b^2 - (c + offset)^2, exactly. offset is plus or minus half a grid step, a
// power of two, so -2 * c * offset and offset^2 are exact doubles; c^2 is an exact double-double.
int signAgainstMidpoint(const SquaredLegs& legs, double c, double offset) {
    const DoubleDouble c2 = exactProduct(c, c);
    return signOfExactSum(std::array{legs.a2.hi, legs.a2.lo, legs.b2.hi, legs.b2.lo, -c2.hi, -c2.lo,
                                     -2 * c * offset, -(offset * offset)});
}

// The distance from c to the next double up and down, c positive and normal.
double stepAbove(double c) {
    int exponent = 0;
    std::frexp(c, &exponent);
    return std::ldexp(1.0, exponent - 53);
}
double stepBelow(double c) {
    int exponent = 0;
    const double mantissa = std::frexp(c, &exponent);
    // Below a power of two the doubles are twice as dense.
    return std::ldexp(1.0, mantissa == 0.5 ? exponent - 54 : exponent - 53);
}

bool hasEvenSignificand(double c) { return (std::bit_cast<std::uint64_t>(c) & 1) == 0; }

// c moved along the grid to the point nearest sqrt(a^2 + b^2), a tie going to the even one.
// unitGrid: the grid is the integers (the subnormal case below); else it is the doubles. A tie
// cannot happen on the integer grid: a^2 + b^2 is then an integer and (n + 1/2)^2 is not.
double roundToGrid(const SquaredLegs& legs, double c, bool unitGrid) {
    for (;;) {  // Up while the exact value lies above the midpoint to the next point up.
        const double step = unitGrid ? 1.0 : stepAbove(c);
        const int side = signAgainstMidpoint(legs, c, step / 2);
        if (side < 0 || (side == 0 && hasEvenSignificand(c))) break;
        c += step;
    }
    for (;;) {  // Down while it lies below the midpoint to the next point down.
        const double step = unitGrid ? 1.0 : stepBelow(c);
        const int side = signAgainstMidpoint(legs, c, -step / 2);
        if (side > 0 || (side == 0 && hasEvenSignificand(c))) break;
        c -= step;
    }
    return c;
}

}  // namespace

double exactHypot(double x, double y) {
    // 1. Infinity beats NaN, as in C; then NaN propagates.
    if (std::isinf(x) || std::isinf(y)) return std::numeric_limits<double>::infinity();
    if (std::isnan(x) || std::isnan(y)) return x + y;

    // 2. Legs a >= b >= 0; a zero leg leaves the other exactly.
    double a = std::fabs(x);
    double b = std::fabs(y);
    if (a < b) std::swap(a, b);
    if (b == 0) return a;

    // 3. b < a * 2^-60: the exact value exceeds a by b^2 / (sqrt(a^2 + b^2) + a) < a * 2^-121,
    // far below half a step of a (at least a * 2^-54), so it rounds to a.
    int exponentA = 0;
    int exponentB = 0;
    std::frexp(a, &exponentA);
    std::frexp(b, &exponentB);
    if (exponentA - exponentB > 60) return a;

    // 4. Scale by a power of two (exact) so that nothing below overflows or underflows.
    // Normal a: a into [1/2, 1), b into [2^-61, a]; the result lies in [1/2, sqrt 2) on the
    // doubles' grid. Subnormal a (so b too): both legs become integers below 2^52 by 2^1074, and
    // the result, below sqrt(2) * 2^52, lies on the integers: its unscaled grid is 2^-1074 both
    // for subnormals and for the normals up to 2^-1021, so it has to be rounded there directly
    // and not first to 53 bits (that would round twice).
    const bool subnormal = a < std::numeric_limits<double>::min();
    const int scale = subnormal ? 1074 : -exponentA;
    const double scaledA = std::ldexp(a, scale);
    const double scaledB = std::ldexp(b, scale);
    // Error terms are at least 2^-226 here, well inside the normal range: both products exact.
    const SquaredLegs legs{exactProduct(scaledA, scaledA), exactProduct(scaledB, scaledB)};

    // 5. First candidate: sqrt of the sum rounded once, within about one step of the answer;
    // on the integer grid, rounded to an integer (below 2^52 adding 2^52 rounds off the fraction).
    double candidate = std::sqrt((legs.a2.hi + legs.b2.hi) + (legs.a2.lo + legs.b2.lo));
    if (subnormal && candidate < 0x1p52) candidate = (candidate + 0x1p52) - 0x1p52;

    // 6. The nearest grid point, decided by exact midpoint tests.
    const double rounded = roundToGrid(legs, candidate, subnormal);

    // 7. Unscale: exact, as the result sits on the final grid; past the largest double it is
    // inf, which is what rounding to nearest gives there.
    return std::ldexp(rounded, -scale);
}

}  // namespace orvane
