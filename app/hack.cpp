// The XScreenSaver hack entry: XScreenSaver's switches instead of a subcommand.
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/printable.h"
#include "foundation/error.h"
#include "host/hack_arguments.h"
#if ORVANE_HAVE_X11
#include "host/x11/x_errors.h"
#include "host/x11/xscreensaver_hack.h"
#endif

namespace orvane::app {

namespace {
std::vector<std::string> argumentsOf(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}
}  // namespace

bool isHackInvocation(int argc, char** argv) {
    // No arguments on a display: the show in a window of its own, as other hacks do (without
    // a display the command line prints its help).
    const char* display = std::getenv("DISPLAY");
    if (argc <= 1 && display && *display) return true;
    return looksLikeHackInvocation(argumentsOf(argc, argv), std::getenv("XSCREENSAVER_WINDOW"));
}

int runAsHack(int argc, char** argv) {
    try {
        const HackArguments arguments =
            parseHackArguments(argumentsOf(argc, argv), std::getenv("XSCREENSAVER_WINDOW"));
#if ORVANE_HAVE_X11
        installXErrorHandlers();  // the hack then records protocol errors itself
        return runXScreenSaverHack(arguments);
#else
        (void)arguments;
        throw Unavailable("this build has no X11 support for XScreenSaver");
#endif
    } catch (const std::invalid_argument& e) {
        std::cerr << "orvane: " << printable(e.what()) << '\n';
        return 2;
    } catch (const InvalidInput& e) {  // a visual we cannot draw on
        std::cerr << "orvane: " << printable(e.what()) << '\n';
        return 2;
    } catch (const Unavailable& e) {
        std::cerr << "orvane: " << printable(e.what()) << '\n';
        return 1;  // the environment, as in main
    } catch (const std::exception& e) {
        std::cerr << "orvane: " << printable(e.what()) << '\n';
        return 1;
    }
}

}  // namespace orvane::app
