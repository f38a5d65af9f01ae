// exactHypot against exact integer arithmetic: a result is correct when x^2 + y^2 lies between
// the squares of the midpoints to its neighbours (on one only if the result is even), which
// Boost's cpp_int decides exactly. The samples aim at where hypots go wrong: results a hair
// from a midpoint, exact ties, legs of very different size, subnormals, overflow.
#include "foundation/hypot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/random.h"

namespace orvane {
namespace {

using boost::multiprecision::cpp_int;
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double largest = std::numeric_limits<double>::max();
constexpr double smallestSubnormal = std::numeric_limits<double>::denorm_min();

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// significand * 2^exponent, exactly.
struct Dyadic {
    cpp_int significand;
    int exponent = 0;
};

// A finite double, with an integer significand below 2^53 and exponent at least -1074.
Dyadic dyadicOf(double v) {
    int binade = 0;
    std::frexp(std::fabs(v), &binade);
    const int exponent = std::max(binade - 53, -1074);
    return {cpp_int(static_cast<std::uint64_t>(std::ldexp(std::fabs(v), -exponent))), exponent};
}

// The sign of x^2 + y^2 - m^2.
int signOfSquares(const Dyadic& x, const Dyadic& y, const Dyadic& m) {
    const int base = 2 * std::min({x.exponent, y.exponent, m.exponent});
    const auto square = [base](const Dyadic& d) -> cpp_int {
        return (d.significand * d.significand) << (2 * d.exponent - base);
    };
    const cpp_int difference = square(x) + square(y) - square(m);
    return difference.sign();
}

// Empty when r is the double nearest sqrt(x^2 + y^2), ties to even; else why not.
std::string roundingError(double x, double y, double r) {
    if (!(r >= 0)) return "negative or NaN";
    const Dyadic dx = dyadicOf(x);
    const Dyadic dy = dyadicOf(y);
    if (r == inf) {  // Past the midpoint between the largest double (odd) and 2^1024.
        const Dyadic overflow{(cpp_int(1) << 54) - 1, 1023 - 53};
        return signOfSquares(dx, dy, overflow) >= 0 ? "" : "overflowed";
    }
    if (r == 0) return x == 0 && y == 0 ? "" : "zero";
    const Dyadic dr = dyadicOf(r);
    const bool even = (bits(r) & 1) == 0;
    const Dyadic above{2 * dr.significand + 1, dr.exponent - 1};
    const bool powerOfTwoBinade = dr.significand == (cpp_int(1) << 52) && dr.exponent > -1074;
    const Dyadic below = powerOfTwoBinade ? Dyadic{4 * dr.significand - 1, dr.exponent - 2}
                                          : Dyadic{2 * dr.significand - 1, dr.exponent - 1};
    const int sideAbove = signOfSquares(dx, dy, above);
    const int sideBelow = signOfSquares(dx, dy, below);
    if (sideAbove > 0 || (sideAbove == 0 && !even)) return "too small";
    if (sideBelow < 0 || (sideBelow == 0 && !even)) return "too large";
    return "";
}

std::string hex(double v) {
    std::ostringstream out;
    out << std::hexfloat << v;
    return out.str();
}

// Checks every pair, and that signs and order do not matter; reports the first few failures.
void expectCorrectlyRounded(const std::vector<std::pair<double, double>>& pairs) {
    int failures = 0;
    for (const auto& [x, y] : pairs) {
        const double r = exactHypot(x, y);
        std::string error = roundingError(x, y, r);
        if (error.empty() &&
            (bits(exactHypot(-y, x)) != bits(r) || bits(exactHypot(y, -x)) != bits(r)))
            error = "depends on sign or order";
        if (error.empty()) continue;
        if (++failures <= 10)
            ADD_FAILURE() << "exactHypot(" << hex(x) << ", " << hex(y) << ") = " << hex(r) << ": "
                          << error;
    }
    EXPECT_EQ(failures, 0) << "of " << pairs.size();
}

// A double from sign, biased exponent (0 for subnormals, up to 2046) and 52 fraction bits.
double fromFields(bool negative, std::uint64_t biasedExponent, std::uint64_t fraction) {
    return std::bit_cast<double>((std::uint64_t{negative} << 63) | (biasedExponent << 52) |
                                 (fraction & ((std::uint64_t{1} << 52) - 1)));
}

// A random finite double whose biased exponent is `biased` clamped to the finite range.
double randomWithExponent(SplitMix64& rng, std::int64_t biased) {
    return fromFields(rng.next() & 1,
                      static_cast<std::uint64_t>(std::clamp<std::int64_t>(biased, 0, 2046)),
                      rng.next());
}

TEST(ExactHypot, SpecialValues) {
    struct Case {
        double x, y, expected;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.0},
        {-0.0, -0.0, 0.0},
        {-3.0, 0.0, 3.0},
        {0.0, -smallestSubnormal, smallestSubnormal},
        {3.0, 4.0, 5.0},
        {-5.0, 12.0, 13.0},
        {20.0, -21.0, 29.0},
        {0x3p-1074, 0x4p-1074, 0x5p-1074},
        {0x3p1020, 0x4p1020, 0x5p1020},
        {smallestSubnormal, smallestSubnormal, smallestSubnormal},  // sqrt 2 rounds to 1
        {largest, largest, inf},
        {largest, 1.0, largest},
        {1.0, 0x1p-60, 1.0},
        {inf, nan, inf},
        {nan, -inf, inf},
        {-inf, 0.0, inf},
        {inf, inf, inf},
    };
    for (const Case& c : cases) {
        const double r = exactHypot(c.x, c.y);
        EXPECT_EQ(bits(r), bits(c.expected)) << hex(c.x) << ", " << hex(c.y) << " gave " << hex(r);
    }
    EXPECT_TRUE(std::isnan(exactHypot(nan, 1.0)));
    EXPECT_TRUE(std::isnan(exactHypot(0.0, -nan)));
    EXPECT_TRUE(std::isnan(exactHypot(nan, nan)));
}

TEST(ExactHypot, RandomPairsAcrossTheExponentRange) {
    SplitMix64 rng(1);
    std::vector<std::pair<double, double>> pairs;
    // Legs of similar size over every exponent, subnormals and overflow included.
    for (int i = 0; i < 120000; ++i) {
        const auto biased = rng.nextInt(2047);
        pairs.emplace_back(randomWithExponent(rng, biased),
                           randomWithExponent(rng, biased - rng.nextInt(8)));
    }
    // Legs whose exponents differ by about the 53 to 60 where the smaller stops mattering.
    for (int i = 0; i < 40000; ++i) {
        const auto biased = rng.nextInt(2047);
        pairs.emplace_back(randomWithExponent(rng, biased),
                           randomWithExponent(rng, biased - 20 - rng.nextInt(50)));
    }
    // Any two doubles.
    for (int i = 0; i < 10000; ++i)
        pairs.emplace_back(randomWithExponent(rng, rng.nextInt(2047)),
                           randomWithExponent(rng, rng.nextInt(2047)));
    expectCorrectlyRounded(pairs);
}

TEST(ExactHypot, SubnormalsAndTheNormalBoundary) {
    SplitMix64 rng(2);
    std::vector<std::pair<double, double>> pairs;
    for (int i = 0; i < 40000; ++i) {
        // Subnormal legs (tiny ones too), and results either side of the smallest normal.
        const double x = fromFields(false, 0, rng.next() >> rng.nextInt(53));
        const double y = fromFields(false, static_cast<std::uint64_t>(rng.nextInt(3)), rng.next());
        pairs.emplace_back(x, y);
        pairs.emplace_back(x, fromFields(false, 0, rng.next()));
    }
    expectCorrectlyRounded(pairs);
}

// Pairs whose exact hypot lies a tiny fraction of a step from a midpoint m between two
// doubles: for a double a just below m, b = sqrt(m^2 - a^2) rounded puts x^2 + y^2 within
// about b * ulp(b) of m^2, which is 2^-52 of a step when a is m's lower neighbour.
TEST(ExactHypot, PairsNearMidpoints) {
    using Real = boost::multiprecision::cpp_bin_float_quad;
    SplitMix64 rng(3);
    std::vector<std::pair<double, double>> pairs;
    for (int i = 0; i < 100000; ++i) {
        const double lower = 1.0 + std::ldexp(static_cast<double>(rng.next() >> 12), -52);
        const Real midpoint = Real(lower) + Real(std::ldexp(1.0, -53));
        // a = lower - steps ulps, steps spread over 0 .. 2^50 on a log scale.
        const double steps = std::floor(std::ldexp(rng.unit() + 1, rng.nextInt(50)) - 1);
        const double a = lower - std::ldexp(steps, -52);
        const double b = static_cast<double>(sqrt(midpoint * midpoint - Real(a) * Real(a)));
        // Anywhere from the subnormal edge to overflow, keeping both legs exact.
        const int shift = static_cast<int>(rng.nextInt(2046)) - 1022;
        const double x = std::ldexp(a, shift);
        const double y = std::ldexp(b, shift);
        if (x == inf || y == 0 || std::ldexp(y, -shift) != b) continue;
        pairs.emplace_back(x, y);
    }
    EXPECT_GT(pairs.size(), 90000u);
    expectCorrectlyRounded(pairs);
}

// Exact Pythagorean triples: a 54-bit odd hypotenuse is a tie between its neighbours, which
// must go to the even one; smaller ones give exact results.
TEST(ExactHypot, ExactValuesAndTies) {
    SplitMix64 rng(4);
    std::vector<std::pair<double, double>> pairs;
    int ties = 0;
    for (int i = 0; i < 40000; ++i) {
        const bool tie = i % 2 == 0;
        // Ties: u^2 + v^2 odd in [2^53, 2^54) with u^2 - v^2 below 2^53.
        const std::uint64_t u = tie ? 67108864 + rng.nextInt(27797400)
                                    : 2 + static_cast<std::uint64_t>(rng.nextInt(1 << 26));
        const std::uint64_t v =
            u - 1 -
            2 * static_cast<std::uint64_t>(rng.nextInt(static_cast<std::int64_t>(
                    tie ? std::min<std::uint64_t>(u / 2, 1 << 24) : u / 2)));
        const std::uint64_t hypotenuse = u * u + v * v;
        const std::uint64_t oddLeg = u * u - v * v;
        if (tie && (hypotenuse < (std::uint64_t{1} << 53) || oddLeg >= (std::uint64_t{1} << 53)))
            continue;
        const int shift = static_cast<int>(rng.nextInt(1900)) - 950;
        const double x = std::ldexp(static_cast<double>(oddLeg), shift);
        const double y = std::ldexp(static_cast<double>(2 * u * v), shift);
        pairs.emplace_back(x, y);
        if (tie) {
            ++ties;
        } else if (hypotenuse < (std::uint64_t{1} << 53)) {
            EXPECT_EQ(exactHypot(x, y), std::ldexp(static_cast<double>(hypotenuse), shift))
                << u << ", " << v;
        }
    }
    EXPECT_GT(ties, 12000);
    expectCorrectlyRounded(pairs);
}

}  // namespace
}  // namespace orvane
