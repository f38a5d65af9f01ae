/*
 * Turns numbers, sizes and ranges into help text and checks parsed numbers against the same
 * ranges, so the shown type and the refusal follow one NumberRange.
 */
#include "app/value_options.h"

#include <cstdio>

namespace orvane::app {

std::string shownNumber(double value) {
    char text[32];
    // Six significant digits at most: 0.5 stays 0.5, but 1234567 shows as 1.23457e+06.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string shownSize(Size size) {
    return shownNumber(size.width) + "x" + shownNumber(size.height);
}

std::string numberType(const NumberRange& range) {
    const std::string low = shownNumber(range.minimum);
    if (!range.maximum) return std::string("FLOAT:") + (range.minimumAllowed ? ">=" : ">") + low;
    // The closing bracket is fixed because a maximum is itself accepted, as parseNumberIn's strict
    // comparison has it.
    return std::string("FLOAT:") + (range.minimumAllowed ? "[" : "(") + low + ", " +
           shownNumber(*range.maximum) + "]";
}

double parseNumberIn(const std::string& text, const std::string& option, const NumberRange& range) {
    const double value = parseNumber(text, option, range.minimum, range.minimumAllowed);
    if (range.maximum && value > *range.maximum)
        throw UsageError(option + " must be at most " + shownNumber(*range.maximum) + ", got '" +
                         text + "'");
    return value;
}

ValueOption finiteOption(std::string name, double& target, std::string description,
                         std::string defaultText) {
    // Copied before the move below empties name; the parser keeps this copy for its messages, but
    // only a reference to target, which must outlive it.
    const std::string option = name;
    return {std::move(name),
            "FLOAT",
            std::move(description),
            std::move(defaultText),
            false,
            [&target, option](const std::string& text) { target = parseFinite(text, option); }};
}

}  // namespace orvane::app
