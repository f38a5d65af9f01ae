// exactAtan2 and exactAcos against 200-bit values: each result must be the double nearest
// the exact angle. The samples aim where an arc tangent goes wrong: C's special cases, the
// diagonal and the axes (where the guess and its correction meet the octant's seams), legs
// of very different size, the turns the compositor measures between two outlines, and
// cosines a hair below 1, which is what arc flattening asks for.
#include "foundation/inverse_trigonometry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "foundation/random.h"
#include "tests/foundation/nearest_double.h"

namespace orvane {
namespace {

using testing::hex;
using testing::nearestError;
using testing::Real;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double pi = std::numbers::pi;

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// Also checks that the sign of y only flips the result.
void expectNearestAtan2(const std::vector<std::pair<double, double>>& pairs) {
    int failures = 0;
    for (const auto& [y, x] : pairs) {
        const double r = exactAtan2(y, x);
        std::string error = nearestError(r, atan2(Real(y), Real(x)));
        if (error.empty() && bits(exactAtan2(-y, x)) != bits(-r)) error = "not odd in y";
        if (error.empty()) continue;
        if (++failures <= 10)
            ADD_FAILURE() << "exactAtan2(" << hex(y) << ", " << hex(x) << ") = " << hex(r) << ": "
                          << error;
    }
    EXPECT_EQ(failures, 0) << "of " << pairs.size();
}

void expectNearestAcos(const std::vector<double>& arguments) {
    int failures = 0;
    for (const double x : arguments) {
        const double r = exactAcos(x);
        const std::string error = nearestError(r, acos(Real(x)));
        if (error.empty()) continue;
        if (++failures <= 10)
            ADD_FAILURE() << "exactAcos(" << hex(x) << ") = " << hex(r) << ": " << error;
    }
    EXPECT_EQ(failures, 0) << "of " << arguments.size();
}

TEST(ExactAtan2, SpecialValues) {
    struct Case {
        double y, x, expected;
    };
    const Case cases[] = {
        {0.0, 0.0, 0.0},           {-0.0, 0.0, -0.0},
        {0.0, -0.0, pi},           {-0.0, -0.0, -pi},
        {0.0, -3.0, pi},           {-0.0, -3.0, -pi},
        {0.0, 3.0, 0.0},           {2.0, 0.0, pi / 2},
        {-2.0, -0.0, -pi / 2},     {inf, 1.0, pi / 2},
        {-inf, -1.0, -pi / 2},     {1.0, inf, 0.0},
        {-1.0, inf, -0.0},         {1.0, -inf, pi},
        {inf, inf, pi / 4},        {-inf, inf, -pi / 4},
        {inf, -inf, 3 * pi / 4},   {1.0, 1.0, pi / 4},
        {-1.0, -1.0, -3 * pi / 4}, {0x1p-1074, 1.0, 0x1p-1074},
        {1.0, 0x1p-1074, pi / 2},
    };
    for (const Case& c : cases) {
        const double r = exactAtan2(c.y, c.x);
        EXPECT_EQ(bits(r), bits(c.expected)) << hex(c.y) << ", " << hex(c.x) << " gave " << hex(r);
    }
    EXPECT_TRUE(std::isnan(exactAtan2(nan, 1.0)));
    EXPECT_TRUE(std::isnan(exactAtan2(inf, nan)));
}

TEST(ExactAtan2, PairsOverTheRange) {
    SplitMix64 rng(21);
    std::vector<std::pair<double, double>> pairs;
    auto leg = [&](int exponent) {
        return std::ldexp(1 + rng.unit(), exponent) * (rng.nextInt(2) ? 1 : -1);
    };
    // Legs of similar size anywhere from the subnormals to overflow.
    for (int i = 0; i < 12000; ++i) {
        const int e = static_cast<int>(rng.nextInt(2040)) - 1070;
        pairs.emplace_back(leg(e), leg(e + static_cast<int>(rng.nextInt(13)) - 6));
    }
    // Exponents 50 to 70 apart, where the quotient alone becomes the answer.
    for (int i = 0; i < 3000; ++i) {
        const int e = static_cast<int>(rng.nextInt(200)) - 100,
                  gap = 50 + static_cast<int>(rng.nextInt(21));
        if (rng.nextInt(2))
            pairs.emplace_back(leg(e), leg(e + gap));
        else
            pairs.emplace_back(leg(e + gap), leg(e));
    }
    // Either side of the diagonal, a few steps to a millionth away.
    for (int i = 0; i < 3000; ++i) {
        const double a = leg(static_cast<int>(rng.nextInt(20)) - 10);
        double b = a * (1 + std::ldexp(rng.unit() - 0.5, -static_cast<int>(rng.nextInt(33)) - 20));
        pairs.emplace_back(b, a);
    }
    expectNearestAtan2(pairs);
}

// markSwept's turn: the cross and dot products of a vector before and after a small turn.
TEST(ExactAtan2, TurnsBetweenTwoOutlines) {
    SplitMix64 rng(22);
    std::vector<std::pair<double, double>> pairs;
    for (int i = 0; i < 8000; ++i) {
        const double length = 4 + rng.unit() * 2000, direction = rng.unit() * 2 * pi;
        const double turn =
            (rng.unit() - 0.5) * pi * std::ldexp(1.0, -static_cast<int>(rng.nextInt(30)));
        const double x0 = length * std::cos(direction), y0 = length * std::sin(direction);
        const double x1 = length * std::cos(direction + turn),
                     y1 = length * std::sin(direction + turn);
        pairs.emplace_back(x0 * y1 - y0 * x1, x0 * x1 + y0 * y1);
    }
    expectNearestAtan2(pairs);
}

TEST(ExactAcos, SpecialValues) {
    EXPECT_EQ(bits(exactAcos(1.0)), bits(0.0));
    EXPECT_EQ(exactAcos(-1.0), pi);
    EXPECT_EQ(exactAcos(0.0), pi / 2);
    EXPECT_EQ(exactAcos(-0.0), pi / 2);
    EXPECT_EQ(exactAcos(0.5), 0x1.0c152382d7366p+0);  // pi/3
    for (const double x : {std::nextafter(1.0, 2.0), -1.5, inf, -inf, nan})
        EXPECT_TRUE(std::isnan(exactAcos(x))) << hex(x);
}

TEST(ExactAcos, CosinesOverTheRange) {
    SplitMix64 rng(23);
    std::vector<double> arguments;
    for (int i = 0; i < 10000; ++i) arguments.push_back(2 * rng.unit() - 1);
    // A hair from 1 and -1, down to the last steps.
    for (int i = 0; i < 6000; ++i) {
        const double gap = std::ldexp(1 + rng.unit(), -static_cast<int>(rng.nextInt(53)) - 1);
        arguments.push_back(rng.nextInt(2) ? 1 - gap : gap - 1);
    }
    // Either side of +-1/2, where the leg's formula changes.
    for (int i = 0; i < 2000; ++i)
        arguments.push_back((rng.nextInt(2) ? 0.5 : -0.5) +
                            std::ldexp(rng.unit() - 0.5, -static_cast<int>(rng.nextInt(40))));
    // Arc flattening: 1 - tolerance / radius, the tolerance 0.1 over a scale, any radius.
    for (int i = 0; i < 6000; ++i) {
        const double tolerance = 0.1 / (0.25 + rng.unit() * 8),
                     radius = std::ldexp(1 + rng.unit(), static_cast<int>(rng.nextInt(24)) - 4);
        if (radius > tolerance) arguments.push_back(1 - tolerance / radius);
    }
    expectNearestAcos(arguments);
}

}  // namespace
}  // namespace orvane
