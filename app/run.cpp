// `orvane run`: the screen saver in a desktop window, or full screen.
#include <memory>
#include <optional>
#include <string>

#include "app/commands.h"
#include "app/options.h"
#include "foundation/error.h"
#include "host/frame_rate_cap.h"
#include "host/sdl/sdl_window.h"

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
    try {
        return runWindow(window);
    } catch (const Unavailable& e) {
        throw UsageError(e.what());
    }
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
