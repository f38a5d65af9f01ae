// `orvane run`: the screen saver in a desktop window, or full screen.
#include <memory>
#include <optional>
#include <string>

#include "app/commands.h"
#include "app/options.h"
#include "app/value_options.h"
#include "foundation/error.h"
#include "host/frame_rate_cap.h"
#if ORVANE_HAVE_SDL
#include "host/sdl/sdl_window.h"
#else
#include <cmath>

#include "host/hack_arguments.h"
#include "host/x11/xscreensaver_hack.h"
#endif
#if ORVANE_HAVE_X11
#include "host/x11/x_errors.h"
#endif

namespace orvane::app {

namespace {
struct RunOptions {
    std::optional<Size> window;
    bool fullscreen = false;
    std::optional<std::uint64_t> seed;
    std::optional<double> maxFps;
};

#if ORVANE_HAVE_SDL
int runShow(const RunOptions& options) {
    WindowOptions window;
    if (options.window) {
        window.size = options.window;
        deviceSizeFor(*window.size, 1);  // refuses sizes no screen has
    }
    window.fullscreen = options.fullscreen;
    if (options.seed) window.firstSeed = options.seed;
    window.maxFramesPerSecond = options.maxFps;
#if ORVANE_HAVE_X11
    // SDL's X11 window uses the same libX11; without these a stale window id during shutdown
    // or a dead server ends the process through Xlib's own exit(1).
    installXErrorHandlers();
#endif
    return runWindow(window);
}
#else
// Without SDL (the Debian package's command) the show opens in the hack's own X11 window, as
// `orvane -window`, or over the whole screen: --window's points are X pixels, as SDL's X11
// window takes them.
int runShow(const RunOptions& options) {
    HackArguments hack;
    hack.fullScreen = options.fullscreen;
    if (options.window) {
        deviceSizeFor(*options.window, 1);  // refuses sizes no screen has
        hack.geometry = std::to_string(int(std::ceil(options.window->width))) + "x" +
                        std::to_string(int(std::ceil(options.window->height)));
    }
    hack.seed = options.seed;
    hack.maxFramesPerSecond = options.maxFps;
    installXErrorHandlers();
    return runXScreenSaverHack(hack);
}
#endif
}  // namespace

void addRunCommand(CommandLine& commandLine) {
    auto options = std::make_shared<RunOptions>();
    Command& command = commandLine.add("run", "Show the screen saver in a window or full screen",
                                       [options] { return runShow(*options); });
    command.add(
        sizeOption("--window", options->window, "Window size in points (default 1280x720)"));
    command.flag("--fullscreen", "Cover the screen; any key, click or mouse movement ends it",
                 options->fullscreen);
    command.excludes("--window", "--fullscreen");
    command.add(seedOption(options->seed,
                           "Seed of the first scene, decimal or 0x-hex "
                           "(default: a fresh random one)"));
    command.add(numberOption(
        "--max-fps", options->maxFps,
        NumberRange::atLeast(maxFramesPerSecondRange.lowest).upTo(maxFramesPerSecondRange.highest),
        "Redraws a second at most while something moves "
        "(default: the display's rate, at most 60, or 30 on battery)"));
}

}  // namespace orvane::app
