/*
 * Checks parsePlainDecimal in two ways: against std::from_chars, and against a few fixed answers
 * that need no from_chars. Edge texts and seeded random decimals go through one helper, which
 * turns the from_chars result into an optional and asks for the same outcome from both readers: no
 * value from either, or the same double bit for bit. That comparison is compiled only where
 * __cpp_lib_to_chars is defined, so on other libraries the known values are the part that still
 * runs.
 */
#include "host/plain_decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace orvane {
namespace {

// The texts where a reader most often strays: rounding at halfway points and at the ends of
// the range, subnormals, forms strtod takes and from_chars does not.
const std::vector<std::string> edgeTexts = {"0",
                                            "-0",
                                            "1",
                                            "1.",
                                            ".5",
                                            "-.5",
                                            "29.97",
                                            "1e3",
                                            "1E+3",
                                            "1e-3",
                                            "0e99999999999",
                                            "59.94000000000000000000000000001",
                                            "12.500000000000001",
                                            "0.1",
                                            "0.30000000000000004",
                                            "9007199254740993",
                                            "9007199254740993.0000000000000001",
                                            "2.2250738585072011e-308",
                                            "2.2250738585072014e-308",
                                            "4.9e-324",
                                            "2.4703282292062328e-324",
                                            "2.4703282292062327e-324",
                                            "1e-400",
                                            "1.7976931348623157e308",
                                            "1.7976931348623158e308",
                                            "1.7976931348623159e308",
                                            "1e400",
                                            "-1e400",
                                            "inf",
                                            "-Infinity",
                                            "NaN",
                                            "nan(123_ab)",
                                            "infx",
                                            "nan(",
                                            "nan(-)",
                                            "",
                                            "-",
                                            ".",
                                            "-.",
                                            "e5",
                                            ".e5",
                                            "1e",
                                            "1e+",
                                            "+1",
                                            " 1",
                                            "1 ",
                                            "0x10",
                                            "1,5",
                                            "1.5.",
                                            "--1",
                                            "1e5.0",
                                            "١"};

// Comparing bits tells -0 from 0, which == takes as equal. Two NaNs match whatever their sign and
// payload.
bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
           (std::isnan(a) && std::isnan(b));
}

#if defined(__cpp_lib_to_chars)
// What std::from_chars makes of the whole text, where the library has it.
std::optional<double> fromChars(const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use and still reports success, so for
    // "1.5." only the check of end turns the text down. A number out of range, such as 1e400, sets
    // ec and also becomes no value.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void expectSameAsFromChars(const std::string& text) {
    const std::optional<double> ours = parsePlainDecimal(text), theirs = fromChars(text);
    // A failed ASSERT leaves only this helper, so the caller's loop goes on to its next text. Past
    // this line both sides have a value or neither has, so testing ours is enough before reading
    // both.
    ASSERT_EQ(ours.has_value(), theirs.has_value()) << "'" << text << "'";
    if (ours) {
        EXPECT_TRUE(sameBits(*ours, *theirs)) << "'" << text << "'";
    }
}

TEST(PlainDecimal, ReadsWhatFromCharsReadsAtTheEdges) {
    for (const std::string& text : edgeTexts) expectSameAsFromChars(text);
}

// Long mantissas near halfway between two doubles, and exponents across the whole range.
TEST(PlainDecimal, RoundsAsFromCharsOverRandomDecimals) {
    // The fixed seed gives the same random numbers on every run, so a failure can be repeated.
    std::mt19937_64 random(34);
    for (int i = 0; i < 20000; ++i) {
        // The mask clears the sign and the lowest exponent bit. Infinity and NaN need all exponent
        // bits set, so x is always finite and not negative, and may be zero or subnormal.
        const double x = std::bit_cast<double>(random() & 0x7fefffffffffffffULL);
        char text[64];
        // Precision runs from 0 to 24 digits after the point. At 16 or more the text identifies x
        // exactly; with fewer it may name a neighbour. The longest text takes 31 characters, well
        // within the buffer.
        std::snprintf(text, sizeof text, "%.*e", int(random() % 25), x);
        expectSameAsFromChars(text);
        // A digit string between two printed doubles: the halfway cases.
        std::string digits = std::to_string(random() % 1000000000) + "." +
                             std::to_string(random()) + "5e" +
                             std::to_string(int(random() % 640) - 330);
        // The exponent runs from -330 to 309. With up to nine digits before the point, the numbers
        // reach from subnormals to overflow, where both readers must give no value.
        expectSameAsFromChars(digits);
    }
}
#endif

// Checked on every library, from_chars or not.
TEST(PlainDecimal, KnownValues) {
    EXPECT_EQ(parsePlainDecimal("29.97"), 29.97);
    EXPECT_EQ(parsePlainDecimal("-.5e1"), -5.0);
    // This is just above half the smallest subnormal, so it rounds up to that subnormal and not
    // down to zero.
    EXPECT_EQ(parsePlainDecimal("2.4703282292062328e-324"), std::nextafter(0.0, 1.0));
    EXPECT_EQ(parsePlainDecimal("-INF"), -INFINITY);
    // NaN equals nothing, itself included, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(parsePlainDecimal("nan").value()));
    // Numbers beyond the range give no value, neither infinity nor zero, and text left over after
    // a number spoils the whole.
    for (const char* text : {"1e400", "1e-400", "+1", " 1", "1 ", "0x10", "1,5", "", "inf1"})
        EXPECT_EQ(parsePlainDecimal(text), std::nullopt) << "'" << text << "'";
}

}  // namespace
}  // namespace orvane
