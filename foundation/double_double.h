// Double-double arithmetic from + - * alone: a value hi + lo carried to about 106 bits, so a
// function built on it rounds to the nearest double except within about 2^-100 of a midpoint,
// and gives the same bits on every IEEE 754 platform. Products use Veltkamp's split rather
// than fma, which some C runtimes still emulate slowly (or, in old ones, not exactly).
// Exact only while no step overflows or falls below the normal range: callers keep their
// values there (magnitudes between about 2^-900 and 2^900).
#pragma once

#include <cfloat>
#include <limits>

namespace orvane::dd {

static_assert(std::numeric_limits<double>::is_iec559, "needs IEEE 754 binary64 doubles");
static_assert(FLT_EVAL_METHOD == 0, "two-sum and two-product need no excess precision");

struct Value {
    double hi = 0;
    double lo = 0;
};

// hi + lo == a + b exactly, for any a and b (Knuth).
constexpr Value twoSum(double a, double b) {
    const double hi = a + b;
    const double bPart = hi - a;
    const double aPart = hi - bPart;
    return {hi, (a - aPart) + (b - bPart)};
}

// hi + lo == a + b exactly when |a| >= |b| or a is zero (Dekker).
constexpr Value fastTwoSum(double a, double b) {
    const double hi = a + b;
    return {hi, b - (hi - a)};
}

// a == hi + lo with each part at most 26 significant bits, so products of parts are exact.
constexpr Value split(double a) {
    const double scaled = 134217729.0 * a;  // 2^27 + 1
    const double hi = scaled - (scaled - a);
    return {hi, a - hi};
}

// hi + lo == a * b exactly (Dekker).
constexpr Value twoProduct(double a, double b) {
    const double hi = a * b;
    const Value x = split(a), y = split(b);
    const double error = ((x.hi * y.hi - hi) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo;
    return {hi, error};
}

constexpr Value negated(Value a) { return {-a.hi, -a.lo}; }

// Sums with both parts' errors kept: relative error about 2^-106 even when terms cancel.
constexpr Value add(Value a, Value b) {
    const Value high = twoSum(a.hi, b.hi);
    const Value low = twoSum(a.lo, b.lo);
    const Value first = fastTwoSum(high.hi, high.lo + low.hi);
    return fastTwoSum(first.hi, first.lo + low.lo);
}
constexpr Value add(Value a, double b) {
    const Value high = twoSum(a.hi, b);
    return fastTwoSum(high.hi, high.lo + a.lo);
}
constexpr Value subtract(Value a, Value b) { return add(a, negated(b)); }

constexpr Value multiply(Value a, Value b) {
    const Value p = twoProduct(a.hi, b.hi);
    return fastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}
constexpr Value multiply(Value a, double b) {
    const Value p = twoProduct(a.hi, b);
    return fastTwoSum(p.hi, p.lo + a.lo * b);
}

constexpr Value divide(Value a, Value b) {
    const double q = a.hi / b.hi;
    const Value remainder = subtract(a, multiply(b, q));
    return fastTwoSum(q, remainder.hi / b.hi);
}

}  // namespace orvane::dd
