// The bounds every command checks before it builds anything, each with its reason. A value
// past one is refused with one line (UsageError, status 2) instead of a run that eats memory
// or never ends. The scene takes a scale below 1 as 1, so everything the scene builds is
// bounded at that effective scale, while a frame is bounded at the scale it is drawn at.
#pragma once

#include <cstdint>
#include <string>

#include "app/options.h"
#include "compositor/frame_size.h"
#include "foundation/coordinates.h"

namespace orvane::app {

// A side in points: the scene's scale is at least 1, so a side beyond the largest frame side
// in pixels could never be drawn.
inline constexpr double maxSidePoints = maxFrameSidePixels;
// Backing scales: screens run from 1 to 3; 1/64 still gives a thumbnail of a large scene, 64
// a poster of a tiny one.
inline constexpr double minScale = 1.0 / 64;
inline constexpr double maxScale = 64;
// Grid cells: a cell is at least 8 points and the short side holds five, so the widest
// allowed strip (16384 x 40 points) has 2048 x 5 cells; the bound leaves room for rounding.
inline constexpr std::int64_t maxGridCells = 16384;
// Grain tiles of 384 device pixels: ceil(16384 / 384) = 43 a side.
inline constexpr std::int64_t maxGrainTiles = 43 * 43;
// Media times: |start| plus the length of a run. At 2^32 s a double still resolves 1e-6 s,
// so the 1/15 s ticks, the 0.05 s lead and the 28-40 s waits keep their values.
inline constexpr double maxShowSeconds = 4294967296.0;  // 2^32

// Checks size, scale, the scene's grid and grain and the frame, in that order; returns the
// frame in device pixels at `scale`. UsageError naming the first bound passed.
DeviceSize checkSceneBounds(Size size, double scale);

// UsageError naming `option` when |start| + length passes maxShowSeconds.
void checkShowTime(double start, double length, const std::string& option);

}  // namespace orvane::app
