// Orvane as an XScreenSaver hack: draws into an X window (XScreenSaver's, one given by id, the
// root window, or one of its own) with Xlib, through MIT-SHM when the server offers it and
// XPutImage otherwise. Not SDL: its event pump resets the X screen saver and would keep
// monitors awake.
//
// Visuals: TrueColor of depth 15, 16, 24 or 30 (and 32). On the usual 24- and 32-bit layout the
// frame is drawn straight into the shared-memory image; on the others the redrawn rectangles
// are converted into it. Other visual classes (PseudoColor, GrayScale and the rest) are refused.
// No input in XScreenSaver's windows (it handles it); its own window ends on q or Esc, and,
// full screen (`orvane run --fullscreen` without SDL), on any real input.
#pragma once

#include "host/hack_arguments.h"

namespace orvane {

// Runs until SIGTERM or SIGINT (status 0) or until the window goes away (status 0, quietly).
// Throws Unavailable when the display cannot be opened or the window does not exist, and
// InvalidInput when the window's visual (or the one -visual names) cannot be drawn on.
int runXScreenSaverHack(const HackArguments& arguments);

}  // namespace orvane
