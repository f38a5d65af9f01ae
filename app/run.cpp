// `orvane run`: the screen saver in a desktop window, or full screen.
#include <memory>
#include <optional>
#include <string>

#include "app/commands.h"
#include "app/options.h"
#include "host/frame_rate_cap.h"
#include "host/sdl/sdl_window.h"
#if ORVANE_HAVE_X11
#include "host/x11/x_errors.h"
#endif

namespace orvane::app {

namespace {
struct RunOptions {
    std::string window;
    bool fullscreen = false;
    std::string seed;
    std::string maxFps;
};

int runShow(const RunOptions& options) {
    WindowOptions window;
    if (!options.window.empty()) {
        window.size = parseSize(options.window, "--window");
        deviceSizeFor(*window.size, 1);  // refuses sizes no screen has
    }
    window.fullscreen = options.fullscreen;
    if (!options.seed.empty()) window.firstSeed = parseSeed(options.seed);
    if (!options.maxFps.empty()) {
        const double fps = parseNumber(options.maxFps, "--max-fps", maxFramesPerSecondRange.lowest);
        if (fps > maxFramesPerSecondRange.highest)
            throw UsageError("--max-fps must be at most 1000, got '" + options.maxFps + "'");
        window.maxFramesPerSecond = fps;
    }
#if ORVANE_HAVE_X11
    // SDL's X11 window uses the same libX11; without these a stale window id during shutdown
    // or a dead server ends the process through Xlib's own exit(1).
    installXErrorHandlers();
#endif
    return runWindow(window);
}
}  // namespace

void addRunCommand(CLI::App& app, CommandAction& action) {
    auto options = std::make_shared<RunOptions>();
    auto* command = app.add_subcommand("run", "Show the screen saver in a window or full screen");
    auto* window = command->add_option("--window", options->window,
                                       "Window size in points, WIDTHxHEIGHT (default 1280x720)");
    auto* fullscreen =
        command->add_flag("--fullscreen", options->fullscreen,
                          "Cover the screen; any key, click or mouse movement ends it");
    window->excludes(fullscreen);
    command->add_option("--seed", options->seed,
                        "Seed of the first scene, decimal or 0x-hex (default: a fresh random one)");
    command->add_option("--max-fps", options->maxFps,
                        "Redraws a second at most while something moves, 1 to 1000 "
                        "(default: the display's rate, at most 60)");
    command->callback([options, &action] { action = [options] { return runShow(*options); }; });
}

}  // namespace orvane::app
