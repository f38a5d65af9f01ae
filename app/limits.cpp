/*
 * Refuses sizes, scales and times that would make a run too large. Scene size is checked in
 * stages: raw values first, then the grid and grain at a scale of at least 1, then the frame at
 * the requested scale. Later stages rely on the earlier ones having passed, and the first failure
 * ends the check with a UsageError.
 */
#include "app/limits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "scene/grain.h"
#include "scene/grid.h"

namespace orvane::app {

namespace {
// Whole numbers in full (4294967296, not 4.29497e+09); anything else short.
std::string number(double v) {
    char text[32];
    // Below 1e15 a whole number fits the buffer in full; 0.015625 takes the other branch and
    // prints as it stands.
    std::snprintf(text, sizeof text, std::fabs(v) < 1e15 && v == std::trunc(v) ? "%.0f" : "%.6g",
                  v);
    return text;
}
}  // namespace

DeviceSize checkSceneBounds(Size size, double scale) {
    // 1. Each value on its own, before any product of them can overflow.
    if (!(size.width <= maxSidePoints) || !(size.height <= maxSidePoints))
        throw UsageError("--size " + number(size.width) + "x" + number(size.height) +
                         " is too large (at most " + number(maxSidePoints) + " points a side)");
    // Negated comparisons also refuse NaN, which fails every ordering test.
    if (!(scale >= minScale) || !(scale <= maxScale))
        throw UsageError("--scale " + number(scale) + " is out of range (" + number(minScale) +
                         " to " + number(maxScale) + ")");
    // 2. What the scene builds, at the scale it builds at.
    const double sceneScale = std::max(scale, 1.0);
    const DeviceSize sceneFrame = deviceSizeFor(size, sceneScale);
    const Grid grid = Grid::forScreen(size, sceneScale);
    if (grid.cols * grid.rows > maxGridCells)
        throw UsageError("--size " + number(size.width) + "x" + number(size.height) + " gives " +
                         std::to_string(grid.cols * grid.rows) + " grid cells (at most " +
                         std::to_string(maxGridCells) + ")");
    const auto tilesAlong = [](int pixels) {
        // Rounds up: with 384-pixel tiles, 385 pixels give 768 / 384 = 2 tiles.
        return static_cast<std::int64_t>((pixels + grainSide - 1) / grainSide);
    };
    const std::int64_t tiles = tilesAlong(sceneFrame.width) * tilesAlong(sceneFrame.height);
    if (tiles > maxGrainTiles)
        throw UsageError("the scene would need " + std::to_string(tiles) +
                         " grain tiles (at most " + std::to_string(maxGrainTiles) + ")");
    // 3. The frame as drawn.
    return deviceSizeFor(size, scale);
}

void checkShowTime(double start, double length, const std::string& option) {
    // The absolute value bounds negative starts as well: -100 with a length of 50 counts as 150.
    if (!(std::fabs(start) + length <= maxShowSeconds))
        throw UsageError("--start " + number(start) + " and " + option + " " + number(length) +
                         " reach past " + number(maxShowSeconds) +
                         " s of media time, where the show's timing no longer holds");
}

}  // namespace orvane::app
