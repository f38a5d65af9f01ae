#include "host/plain_decimal.h"

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#if defined(__APPLE__)
#include <xlocale.h>  // strtod_l and newlocale
#endif

namespace orvane {

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
    return true;
}

// inf, infinity, nan and nan(letters, digits, '_'), the spellings from_chars takes.
bool isInfinityOrNan(std::string_view text) {
    if (equalsIgnoringCase(text, "inf") || equalsIgnoringCase(text, "infinity") ||
        equalsIgnoringCase(text, "nan"))
        return true;
    if (text.size() < 5 || !equalsIgnoringCase(text.substr(0, 4), "nan(") || text.back() != ')')
        return false;
    for (char c : text.substr(4, text.size() - 5))
        if (!(isDigit(c) || std::isalpha(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

bool isDecimal(std::string_view text) {
    std::size_t at = 0;
    auto digitsFrom = [&](std::size_t from) {
        while (at < text.size() && isDigit(text[at])) ++at;
        return at - from;
    };
    std::size_t mantissa = digitsFrom(at);
    if (at < text.size() && text[at] == '.') mantissa += digitsFrom(++at);
    if (mantissa == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (digitsFrom(at) == 0) return false;
    }
    return at == text.size();
}

// strtod's reading under the C locale, whatever locale the process runs in.
double readUnderCLocale(const char* text, char** end) {
#if defined(_WIN32)
    // MinGW and MSVC: no POSIX locale objects, the CRT's own instead.
    static const _locale_t cLocale = _create_locale(LC_NUMERIC, "C");
    return _strtod_l(text, end, cLocale);
#else
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    return strtod_l(text, end, cLocale);
#endif
}

}  // namespace

std::optional<double> parsePlainDecimal(std::string_view text) {
    const std::string_view magnitude = text.starts_with('-') ? text.substr(1) : text;
    if (!isDecimal(magnitude) && !isInfinityOrNan(magnitude)) return std::nullopt;
    const std::string copy(text);  // strtod needs the terminating NUL
    char* end = nullptr;
    errno = 0;
    const double value = readUnderCLocale(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    // ERANGE also comes with subnormal results, which from_chars keeps; it refuses only an
    // overflow (strtod's infinity) and an underflow to zero.
    if (errno == ERANGE && (std::isinf(value) || value == 0)) return std::nullopt;
    return value;
}

}  // namespace orvane
