// Sine and cosine in double-double: x = k pi/32 + r with |r| <= pi/64, so
// sin x = sin(k pi/32) cos r + cos(k pi/32) sin r from a table of sixteenths of a quarter
// turn and two short series in r. Each constant below is the exact value rounded to a
// double-double; the tests hold every result to the nearest double. The build keeps every
// a * b + c as written (-ffp-contract=off), which the error terms rely on.
#include "foundation/trigonometry.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace orvane {
namespace {

using dd::Value;

// pi/32 to 159 bits in three parts, and 32/pi rounded (k only has to be near).
constexpr double piOver32[3] = {0x1.921fb54442d18p-4, 0x1.1a62633145c07p-58,
                                -0x1.f1976b7ed8fbcp-114};
constexpr double thirtyTwoOverPi = 0x1.45f306dc9c883p+3;
constexpr double twoPi = 0x1.921fb54442d18p+2;

// sin(j pi/32) for j = 0..16; cos(j pi/32) is entry 16 - j.
constexpr Value sixteenths[17] = {
    {0, 0},
    {0x1.917a6bc29b42cp-4, -0x1.e2718d26ed688p-60},
    {0x1.8f8b83c69a60bp-3, -0x1.26d19b9ff8d82p-57},
    {0x1.294062ed59f06p-2, -0x1.5d28da2c4612dp-56},
    {0x1.87de2a6aea963p-2, -0x1.72cedd3d5a610p-57},
    {0x1.e2b5d3806f63bp-2, 0x1.e0d891d3c6841p-58},
    {0x1.1c73b39ae68c8p-1, 0x1.b25dd267f6600p-55},
    {0x1.44cf325091dd6p-1, 0x1.8076a2cfdc6b3p-57},
    {0x1.6a09e667f3bcdp-1, -0x1.bdd3413b26456p-55},
    {0x1.8bc806b151741p-1, -0x1.2c5e12ed1336dp-55},
    {0x1.a9b66290ea1a3p-1, 0x1.9f630e8b6dac8p-60},
    {0x1.c38b2f180bdb1p-1, -0x1.6e0b1757c8d07p-56},
    {0x1.d906bcf328d46p-1, 0x1.457e610231ac2p-56},
    {0x1.e9f4156c62ddap-1, 0x1.760b1e2e3f81ep-55},
    {0x1.f6297cff75cb0p-1, 0x1.562172a361fd3p-56},
    {0x1.fd88da3d12526p-1, -0x1.87df6378811c7p-55},
    {1, 0},
};

// 1/n! as double-doubles where the series needs more than a double.
constexpr Value inverseFactorial3{0x1.5555555555555p-3, 0x1.5555555555555p-57};
constexpr Value inverseFactorial4{0x1.5555555555555p-5, 0x1.5555555555555p-59};
constexpr Value inverseFactorial5{0x1.1111111111111p-7, 0x1.1111111111111p-63};
constexpr Value inverseFactorial6{0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65};
constexpr Value inverseFactorial7{0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73};

// sin r and cos r - 1 for |r| <= pi/64 + a little, z = r^2 <= 2^-8.7. In each series the
// terms past z^3 are below 2^-40 of the first and need only double precision; the rest are
// carried as double-doubles. Truncation is below 2^-110 of the result in both.
struct ReducedSinCos {
    Value sin;
    Value cosMinusOne;
};
ReducedSinCos reducedSinCos(Value r) {
    // A hair from a multiple of pi/32, as every whole number of quarter turns is: two terms
    // of each series leave under 2^-106.
    if (std::fabs(r.hi) < 0x1p-26) {
        const Value square = dd::twoProduct(r.hi, r.hi);
        return {dd::add(r, -(r.hi * r.hi * r.hi / 6)),
                dd::fastTwoSum(-square.hi / 2, -(square.lo / 2 + r.hi * r.lo))};
    }
    const Value z = dd::multiply(r, r);
    const double zHi = z.hi;

    // sin r = r + r z (-1/3! + z (1/5! + z (-1/7! + z (1/9! - z/11! + z^2/13! - z^3/15!))))
    const double sinTail =
        0x1.71de3a556c734p-19 + zHi * (-0x1.ae64567f544e4p-26 +
                                       zHi * (0x1.6124613a86d09p-33 - zHi * 0x1.ae7f3e733b81fp-41));
    Value s = dd::add(dd::negated(inverseFactorial7), zHi * sinTail);
    s = dd::add(inverseFactorial5, dd::multiply(z, s));
    s = dd::add(dd::negated(inverseFactorial3), dd::multiply(z, s));
    const Value sinR = dd::add(r, dd::multiply(r, dd::multiply(z, s)));

    // cos r - 1 = z (-1/2 + z (1/4! + z (-1/6! + z (1/8! - z/10! + z^2/12! - z^3/14!))))
    const double cosTail =
        0x1.a01a01a01a01ap-16 + zHi * (-0x1.27e4fb7789f5cp-22 +
                                       zHi * (0x1.1eed8eff8d898p-29 - zHi * 0x1.93974a8c07c9dp-37));
    Value c = dd::add(dd::negated(inverseFactorial6), zHi * cosTail);
    c = dd::add(inverseFactorial4, dd::multiply(z, c));
    c = dd::add(dd::multiply(z, c), -0.5);
    return {sinR, dd::multiply(z, c)};
}

}  // namespace

SineCosineExtended extendedSinCos(double x) {
    if (!std::isfinite(x)) return {{x - x, 0}, {x - x, 0}};
    if (x == 0) return {{x, 0}, {1, 0}};  // keeps the sign of zero
    // Below 2^-26 the next terms, x^5/5! and x^4/4!, are under 2^-100 of the result.
    if (std::fabs(x) < 0x1p-26)
        return {dd::fastTwoSum(x, -(x * x * x / 6)), dd::fastTwoSum(1, -(x * x / 2))};
    // Far out the reduction below loses its precision; fmod is exact, so this stays the same
    // everywhere.
    if (std::fabs(x) >= 0x1p50) x = std::fmod(x, twoPi);

    // x = k pi/32 + r. k need only be near x 32/pi: |r| stays within pi/64 and a hair. The
    // products are exact; the sums keep their errors, so r is good to about 2^-150 of x.
    const double k = std::round(x * thirtyTwoOverPi);
    Value r{x, 0};
    if (k != 0) {
        const Value p1 = dd::twoProduct(k, piOver32[0]);
        r = dd::add(dd::twoSum(x, -p1.hi), -p1.lo);
        r = dd::subtract(r, dd::twoProduct(k, piOver32[1]));
        r = dd::add(r, -(k * piOver32[2]));
    }
    const ReducedSinCos reduced = reducedSinCos(r);

    // The sixteenth within the quarter turn, and the quarter turn.
    const auto index = static_cast<std::int64_t>(k) & 63;
    const int sixteenth = static_cast<int>(index & 15);
    const int quarter = static_cast<int>(index >> 4);
    Value s = reduced.sin;
    Value c = dd::add(reduced.cosMinusOne, 1.0);
    if (sixteenth != 0) {
        const Value sa = sixteenths[sixteenth], ca = sixteenths[16 - sixteenth];
        // sin(a + r) = sin a + (sin a (cos r - 1) + cos a sin r), and the same for cos: the
        // large part is added last, once.
        s = dd::add(dd::add(dd::multiply(sa, reduced.cosMinusOne), dd::multiply(ca, reduced.sin)),
                    sa);
        c = dd::add(
            dd::subtract(dd::multiply(ca, reduced.cosMinusOne), dd::multiply(sa, reduced.sin)), ca);
    }
    switch (quarter) {
        case 1:
            return {c, dd::negated(s)};
        case 2:
            return {dd::negated(s), dd::negated(c)};
        case 3:
            return {dd::negated(c), s};
        default:
            return {s, c};
    }
}

SineCosine exactSinCos(double x) {
    // A frame asks for the same few hundred angles again and again (each arc's points
    // flattened anew, every turned layer's map for each walk of the tree), at about 100 ns
    // each: the latest results, by argument, answer most of them. The empty slots hold +0's
    // pair, so no slot is ever wrong.
    constexpr int slotBits = 9;
    struct Recent {
        std::uint64_t argument[1 << slotBits] = {};
        SineCosine result[1 << slotBits] = {};
    };
    thread_local Recent recent;
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const auto slot = static_cast<std::size_t>((bits * 0x9e3779b97f4a7c15) >> (64 - slotBits));
    if (recent.argument[slot] == bits) return recent.result[slot];
    // Each pair is normalised, so hi is already its value rounded to the nearest double.
    const SineCosineExtended e = extendedSinCos(x);
    recent.argument[slot] = bits;
    recent.result[slot] = {e.sin.hi, e.cos.hi};
    return recent.result[slot];
}

}  // namespace orvane
