// The desktop window: Orvane in an SDL2 window, or full screen behaving as a screen saver.
//
// What it cannot do: no OpenGL (the software window surface with update rectangles costs
// well under a millisecond per 1080p frame, where the accelerated renderer on a machine
// without a GPU costs about ten whatever changed), no vsync (SDL's window surface has none;
// frames are paced to the display's refresh rate instead), and no preview mode.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/coordinates.h"

namespace orvane {

struct WindowOptions {
    // The window's size in points; a default size when none.
    std::optional<Size> size;
    // Covers the screen and ends on any key, click or real mouse movement.
    bool fullscreen = false;
    // The first scene's seed; later scenes (after a resize) take fresh ones.
    std::optional<std::uint64_t> firstSeed;
    // At most this many redraws a second (host/frame_rate_cap.h); none: the display's rate,
    // at most 60.
    std::optional<double> maxFramesPerSecond;
};

inline constexpr Size defaultWindowSize{1280, 720};

// Runs until the window is closed, Esc or q is pressed (any input in full screen), or the
// process gets SIGTERM or SIGINT; returns the exit status (0). Throws Unavailable when no
// window can be opened (no display).
int runWindow(const WindowOptions& options);

}  // namespace orvane
