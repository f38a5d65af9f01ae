// The kinds of value the commands take, as options: each shows its type and range in --help
// and refuses a bad value with the one line of its parser in options.h. The values are parsed
// by those parsers, not CLI11's: parsePlainDecimal (host/plain_decimal.h) gives every user the
// same double for the same text, which the scenes' bit-for-bit results rest on, and the lines
// stay what users know.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/options.h"
#include "foundation/coordinates.h"

namespace orvane::app {

// A default as --help shows it: 15, 0.5, 1920x1080.
std::string shownNumber(double value);
std::string shownSize(Size size);

// "WIDTHxHEIGHT" in points. Target: Size or std::optional<Size>.
template <class Target>
ValueOption sizeOption(std::string name, Target& target, std::string description,
                       std::string defaultText = {}) {
    const std::string option = name;
    return {std::move(name),
            "WxH",
            std::move(description),
            std::move(defaultText),
            false,
            [&target, option](const std::string& text) { target = parseSize(text, option); }};
}

// --seed: decimal or 0x-hex. Target: std::uint64_t or std::optional<std::uint64_t>.
template <class Target>
ValueOption seedOption(Target& target, std::string description, std::string defaultText = {}) {
    return {"--seed",
            "UINT64",
            std::move(description),
            std::move(defaultText),
            false,
            [&target](const std::string& text) { target = parseSeed(text); }};
}

// The values a number may take: above or at least `minimum`, at most `maximum` if there is one.
struct NumberRange {
    double minimum = 0;
    bool minimumAllowed = true;
    std::optional<double> maximum;

    static NumberRange atLeast(double minimum) { return {minimum, true, std::nullopt}; }
    static NumberRange above(double minimum) { return {minimum, false, std::nullopt}; }
    NumberRange upTo(double most) const { return {minimum, minimumAllowed, most}; }
};
// "FLOAT:>0", "FLOAT:>=0", "FLOAT:[1, 1000]", "FLOAT:(0, 1000]".
std::string numberType(const NumberRange& range);
// A finite number within `range`: parseNumber's line below it, "NAME must be at most MAX, got
// 'TEXT'" above. Target: double or std::optional<double>.
double parseNumberIn(const std::string& text, const std::string& option, const NumberRange& range);
template <class Target>
ValueOption numberOption(std::string name, Target& target, NumberRange range,
                         std::string description, std::string defaultText = {}) {
    const std::string option = name;
    return {std::move(name),
            numberType(range),
            std::move(description),
            std::move(defaultText),
            false,
            [&target, option, range](const std::string& text) {
                target = parseNumberIn(text, option, range);
            }};
}

// Any finite number (a media time), parseFinite's line otherwise.
ValueOption finiteOption(std::string name, double& target, std::string description,
                         std::string defaultText = {});

// A file name, kept as given; the command checks that it can be written. Target: std::string
// or std::optional<std::string> (an empty name given is then a bad name, not absence).
template <class Target>
ValueOption fileOption(std::string name, Target& target, std::string type, std::string description,
                       bool required) {
    return {std::move(name),
            std::move(type),
            std::move(description),
            {},
            required,
            [&target](const std::string& text) { target = text; }};
}

}  // namespace orvane::app
