// What a live host gives the show loop (ShowDriver): a surface to present frames on, a clock,
// and a wait that handles the window system's events. Everything else about running a show
// (when the view gets a frame, when to redraw, the stop signal, the exit status) is the
// driver's, written once for every host.
#pragma once

#include <optional>
#include <span>

#include "compositor/frame.h"

namespace orvane {

class ShowDriver;

// Where frames go. The macOS view implements only this: AppKit runs its loop and calls the
// driver's step itself.
class ShowSurface {
  public:
    virtual ~ShowSurface() = default;
    // Shows these rectangles of `frame` (device pixels); the rest of the screen still shows
    // what was presented before.
    virtual void present(const Frame& frame, std::span<const PixelRect> rects) = 0;
};

// A host whose loop the driver runs (the desktop window, the XScreenSaver hack).
class ShowHost : public ShowSurface {
  public:
    // Seconds of the media clock.
    virtual double mediaTime() const = 0;
    // Returns at media time `deadline`, or sooner when events arrive, after handling every
    // event that came: a resize, a change of backing scale, an exposure or a request to stop
    // is reported to `show` (which tells the view); a lost window ends the show.
    virtual void waitUntil(double deadline, ShowDriver& show) = 0;
    // The status to end with once the show is over (the view asked to exit, the window went
    // away); none while it goes on.
    virtual std::optional<int> exitStatus() const = 0;
};

// Whole milliseconds from `now` to `deadline`, rounded up so a wait never ends early; zero
// for a deadline already passed.
int millisecondsUntil(double deadline, double now);

}  // namespace orvane
