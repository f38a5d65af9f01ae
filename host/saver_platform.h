// What the window system gives the screen-saver view: its bounds, the backing scales, the
// preview flag, the random source and process exit. Not the clock: the view is handed the
// time of each frame. Adapters implement it over a real window system; tests implement it
// with fakes, so the view's logic runs anywhere.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/coordinates.h"

namespace orvane {

class SaverPlatform {
  public:
    virtual ~SaverPlatform() = default;

    // The view's bounds in points.
    virtual Size bounds() const = 0;
    // The platform view's own part of a frame change (what a subclass's override calls first).
    virtual void setFrameSize(Size size) = 0;
    // Device pixels per point of the view's window; none when the view is in no window.
    virtual std::optional<double> windowScale() const = 0;
    // Device pixels per point of the main screen; none when there is no screen.
    virtual std::optional<double> mainScreenScale() const = 0;
    // The small preview in the system settings, which must outlive a stop.
    virtual bool isPreview() const = 0;
    // Eight fresh bytes from the operating system's random source.
    virtual std::uint64_t randomSeed() = 0;
    // Ends the process (or the host's own loop) with this status, without saving anything.
    virtual void exit(int status) = 0;
};

}  // namespace orvane
