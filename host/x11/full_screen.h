// Our own X window as a screen saver shows it (`orvane run --fullscreen` without SDL): the
// whole screen, no pointer, and any real input ends it, as the SDL window does full screen.
#pragma once

#include <X11/Xlib.h>

#include <optional>

namespace orvane {

// The events a full-screen window asks for beyond the own window's: the pointer and clicks.
inline constexpr long fullScreenInputMask = PointerMotionMask | ButtonPressMask;

// Before the window is mapped: asks the window manager, where there is one, to show it full
// screen (_NET_WM_STATE_FULLSCREEN, which it reads at the map), and hides the pointer over
// it. The window is already the screen's size at 0,0, so it covers the screen without one.
void prepareFullScreen(Display* display, Window window);

// Tells the user's input from the window system settling: nothing counts in the first half
// second (the window manager maps, moves and focuses the window, which may warp the pointer),
// and the pointer must move more than a jitter from where it rested then. Synthetic events
// (XSendEvent) are some program's, not the user's.
class ScreenSaverInput {
  public:
    // `openedAt`: when the window was mapped, in media time.
    ScreenSaverInput(Display* display, Window window, double openedAt);

    // Whether this event, coming at `now`, ends the show.
    bool endsTheShow(const XEvent& event, double now);

  private:
    double openedAt_;
    // Where the pointer rests, in root coordinates: where it was at the map, and wherever
    // motion left it while the window settled.
    std::optional<int> restX_, restY_;
};

}  // namespace orvane
