// exactSinCos against 200-bit sines and cosines: each result must be the double nearest the
// exact value. The samples aim where a sine goes wrong: the angles the scene makes (quarter
// turns, turns part done, arc steps), the seams of the reduction (each sixteenth of a quarter
// turn), arguments a hair from a multiple of pi/2 where sine or cosine nearly vanishes, and
// tiny and large arguments.
#include "foundation/trigonometry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "foundation/random.h"
#include "tests/foundation/nearest_double.h"

namespace orvane {
namespace {

using testing::hex;
using testing::nearestError;
using testing::Real;

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Checks both results of every argument, and the symmetries sin(-x) = -sin x, cos(-x) = cos x;
// reports the first few failures.
void expectNearest(const std::vector<double>& arguments) {
    int failures = 0;
    for (const double x : arguments) {
        const SineCosine r = exactSinCos(x);
        const SineCosine mirrored = exactSinCos(-x);
        const Real exact(x);
        std::string error = nearestError(r.sin, sin(exact));
        if (error.empty()) error = nearestError(r.cos, cos(exact));
        if (error.empty() && (bits(mirrored.sin) != bits(-r.sin) || mirrored.cos != r.cos))
            error = "not symmetric";
        if (error.empty()) continue;
        if (++failures <= 10)
            ADD_FAILURE() << "exactSinCos(" << hex(x) << ") = " << hex(r.sin) << ", " << hex(r.cos)
                          << ": " << error;
    }
    EXPECT_EQ(failures, 0) << "of " << arguments.size();
}

TEST(ExactSinCos, SpecialValues) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(bits(exactSin(0.0)), bits(0.0));
    EXPECT_EQ(bits(exactSin(-0.0)), bits(-0.0));
    EXPECT_EQ(exactCos(-0.0), 1.0);
    // Below 2^-27 sine is the argument and cosine 1, subnormals included; 2^-26 is where
    // cosine first falls below 1.
    EXPECT_EQ(exactCos(0x1p-26), 0x1.fffffffffffffp-1);
    for (const double tiny : {0x1.fffffffffffffp-28, 0x1p-600, 0x1p-1074, -0x1.8p-40}) {
        EXPECT_EQ(bits(exactSin(tiny)), bits(tiny)) << hex(tiny);
        EXPECT_EQ(exactCos(tiny), 1.0) << hex(tiny);
    }
    for (const double x : {inf, -inf, nan}) {
        EXPECT_TRUE(std::isnan(exactSin(x)));
        EXPECT_TRUE(std::isnan(exactCos(x)));
    }
    // Far out: still a sine and a cosine of something, the same on every platform.
    for (const double x : {0x1p50, -0x1.23456789abcdep200, std::numeric_limits<double>::max()}) {
        const SineCosine r = exactSinCos(x);
        EXPECT_LE(std::fabs(r.sin), 1.0) << hex(x);
        EXPECT_LE(std::fabs(r.cos), 1.0) << hex(x);
        EXPECT_NEAR(r.sin * r.sin + r.cos * r.cos, 1.0, 1e-15) << hex(x);
    }
}

TEST(ExactSinCos, AnglesTheSceneMakes) {
    constexpr double pi = std::numbers::pi;
    SplitMix64 rng(11);
    std::vector<double> arguments;
    for (std::int64_t k = -2000; k <= 2000; ++k) {
        const double quarterTurns = static_cast<double>(k) * pi * 0.5;  // as turnAngle makes it
        arguments.push_back(quarterTurns);
        arguments.push_back(quarterTurns + pi / 2);
        arguments.push_back(quarterTurns - pi / 2);
    }
    // Turns under way: from k quarter turns toward k + by, part done.
    for (int i = 0; i < 12000; ++i) {
        const auto k0 = rng.nextInt(400) - 200;
        const auto k1 = k0 + rng.nextInt(5) - 2;
        const double a0 = static_cast<double>(k0) * pi * 0.5,
                     a1 = static_cast<double>(k1) * pi * 0.5;
        arguments.push_back(a0 + (a1 - a0) * rng.unit());
    }
    // Points along flattened arcs and ellipses: start + sweep * i / n.
    for (int i = 0; i < 6000; ++i) {
        const double start = static_cast<double>(rng.nextInt(4)) * pi * 0.5;
        const double sweep = rng.nextInt(2) ? pi / 2 : 2 * pi;
        const auto n = 1 + rng.nextInt(300);
        arguments.push_back(start + sweep * static_cast<double>(1 + rng.nextInt(n)) /
                                        static_cast<double>(n));
    }
    expectNearest(arguments);
    // Asked again in the other order, recent results answer many: the same bits.
    for (auto x = arguments.rbegin(); x != arguments.rend(); ++x) {
        const SineCosineExtended e = extendedSinCos(*x);
        const SineCosine r = exactSinCos(*x);
        ASSERT_TRUE(bits(r.sin) == bits(e.sin.hi) && bits(r.cos) == bits(e.cos.hi)) << hex(*x);
    }
}

TEST(ExactSinCos, ArgumentsOverTheWholeRange) {
    SplitMix64 rng(12);
    std::vector<double> arguments;
    // Magnitudes from 2^-26 to 2^30, spread evenly over the exponents.
    for (int i = 0; i < 20000; ++i)
        arguments.push_back(std::ldexp(1 + rng.unit(), static_cast<int>(rng.nextInt(57)) - 27) *
                            (rng.nextInt(2) ? 1 : -1));
    // Either side of each seam between sixteenths of a quarter turn, a few steps to a
    // thousandth of a sixteenth away.
    for (int i = 0; i < 8000; ++i) {
        const double seam = (2 * static_cast<double>(rng.nextInt(400)) + 1) * std::numbers::pi / 64;
        const double away = std::ldexp(rng.unit() - 0.5, -static_cast<int>(rng.nextInt(40)) - 10);
        arguments.push_back(seam + away);
    }
    expectNearest(arguments);
}

// Near a multiple of pi/2 one of the pair is tiny and owes everything to the reduction's
// precision: the doubles a few steps either side of k pi/2, for k up to 2^20.
TEST(ExactSinCos, NearMultiplesOfAQuarterTurn) {
    SplitMix64 rng(13);
    std::vector<double> arguments;
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 6000; ++i) {
        const auto k = 1 + rng.nextInt(std::int64_t{1} << (1 + rng.nextInt(20)));
        double x = static_cast<double>((Real(k) * boost::math::constants::half_pi<Real>()));
        for (auto steps = rng.nextInt(4); steps-- > 0;)
            x = std::nextafter(x, rng.nextInt(2) ? inf : -inf);
        arguments.push_back(x);
    }
    expectNearest(arguments);
}

}  // namespace
}  // namespace orvane
