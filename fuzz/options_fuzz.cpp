// libFuzzer target: the command line's value parsers and bounds (app/options.h, app/limits.h)
// and XScreenSaver's switches (host/hack_arguments.h, and -geometry as the X11 host reads it)
// on arbitrary text. Each either accepts
// a value or refuses it with its one exception type; nothing else may escape, crash or
// overflow a conversion.
//
// Input: arguments separated by NUL bytes; the first few also go to the value parsers.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/limits.h"
#include "app/options.h"
#include "host/hack_arguments.h"
#include "host/x11/window_geometry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvane;
    using namespace orvane::app;
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size && arguments.size() <= 16; ++i) {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back() += char(data[i]);
    }
    const std::string& first = arguments[0];
    const std::string& second = arguments.size() > 1 ? arguments[1] : first;

    try {
        const Size size = parseSize(first);
        const double scale = parseScale(second);
        checkSceneBounds(size, scale);
    } catch (const UsageError&) {
    }
    try {
        parseSeed(first);
    } catch (const UsageError&) {
    }
    try {
        const double start = parseNumber(first, "--start", -1e308);
        const double seconds = parseNumber(second, "--seconds", 0);
        checkShowTime(start, seconds, "--seconds");
    } catch (const UsageError&) {
    }
    parseWindowId(first);
    parseWindowGeometry(first);
    const char* xscreensaverWindow = arguments.size() > 2 ? arguments[2].c_str() : nullptr;
    looksLikeHackInvocation(arguments, xscreensaverWindow);
    try {
        parseHackArguments(arguments, xscreensaverWindow);
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
