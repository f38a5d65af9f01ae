/*
 * Makes a window cover the screen with no visible pointer, then judges which events end the show.
 * The judging rests on two remembered things, the opening time and the pointer's rest position,
 * which the constructor queries and motion during the grace period replaces.
 */
#include "host/x11/full_screen.h"

#include <X11/Xatom.h>

#include <cmath>

#include "host/screen_saver_input.h"

namespace orvane {

void prepareFullScreen(Display* display, Window window) {
    Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&fullScreen), 1);
    // An empty 1x1 bitmap as the cursor: nothing is drawn where the pointer is.
    char empty = 0;
    Pixmap blank = XCreateBitmapFromData(display, window, &empty, 1, 1);
    XColor black{};
    Cursor none = XCreatePixmapCursor(display, blank, blank, &black, &black, 0, 0);
    XDefineCursor(display, window, none);
    // The server keeps the cursor for as long as the window uses it, so both ids can be released
    // now.
    XFreeCursor(display, none);
    XFreePixmap(display, blank);
}

ScreenSaverInput::ScreenSaverInput(Display* display, Window window, double openedAt)
    : openedAt_(openedAt) {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    // This fails when the pointer is on another screen; the rest position then stays unset until
    // the first motion supplies it.
    if (XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask))
        restX_ = rootX, restY_ = rootY;
}

bool ScreenSaverInput::endsTheShow(const XEvent& event, double now) {
    if (event.xany.send_event) return false;
    const bool settling = now - openedAt_ < inputGraceSeconds;
    switch (event.type) {
        case KeyPress:
        case ButtonPress:
            return !settling;
        case MotionNotify: {
            const int x = event.xmotion.x_root, y = event.xmotion.y_root;
            if (settling || !restX_) {
                restX_ = x, restY_ = y;
                return false;
            }
            // Measured from the rest position, not the previous event, so slow movement adds up: 3
            // across and 4 down is 5 pixels.
            return std::hypot(double(x - *restX_), double(y - *restY_)) > realMotionPixels;
        }
        default:
            return false;
    }
}

}  // namespace orvane
