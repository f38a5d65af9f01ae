// Orvane as an XScreenSaver hack: draws into an existing X window (XScreenSaver's, one given
// by id, or the root window) with Xlib, through MIT-SHM when the server offers it and
// XPutImage otherwise. Not SDL: its event pump resets the X screen saver and would keep
// monitors awake.
//
// What it cannot do: visuals other than 24- or 32-bit TrueColor with 8-bit red, green and
// blue channels (every current X server's default), and no input (XScreenSaver handles it).
#pragma once

#include "host/hack_arguments.h"

namespace orvane {

// Runs until SIGTERM or SIGINT (status 0) or until the window goes away (status 0, quietly).
// Throws Unavailable when the display cannot be opened, the window does not exist or
// its visual is unsupported.
int runXScreenSaverHack(const HackArguments& arguments);

}  // namespace orvane
