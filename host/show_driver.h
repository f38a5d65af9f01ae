// Runs a view the way the platform's screen-saver host and compositor would, for hosts that
// own their event loop (the desktop window, the X11 hack): the view gets a frame every
// 1/15 s, and the picture is redrawn at the display's rate while something moves and not at
// all while nothing does. After each redraw, animations that have ended are dropped.
#pragma once

#include <functional>
#include <limits>
#include <span>

#include "compositor/frame.h"
#include "host/orvane_saver_view.h"
#include "host/presenter.h"

namespace orvane {

class ShowDriver {
  public:
    // Shows the redrawn rectangles of a frame on screen.
    using Present = std::function<void(const Frame&, std::span<const PixelRect>)>;

    // `drawInterval`: seconds between frames while something moves (one display refresh).
    ShowDriver(OrvaneSaverView& view, double drawInterval,
               Presenter::Redraw redraw = Presenter::Redraw::damagedRectangles);

    // Does what is due at media time `now` (a frame of the view, a redraw) and returns the
    // media time at which it wants to be called again.
    double step(double now, const Present& present);

    // The window's contents were lost (exposed, resized): show the whole frame again.
    void presentAll() { presentAll_ = true; }

    const Presenter& presenter() const { return presenter_; }
    std::uint64_t framesDrawn() const { return framesDrawn_; }

  private:
    OrvaneSaverView& view_;
    Presenter presenter_;
    double drawInterval_;
    double nextFrame_ = -std::numeric_limits<double>::infinity();
    double nextDraw_ = -std::numeric_limits<double>::infinity();
    bool presentAll_ = false;
    std::uint64_t framesDrawn_ = 0;
};

}  // namespace orvane
