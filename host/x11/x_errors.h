// Our own answers to Xlib's two kinds of error, for every X client in the process (the
// XScreenSaver hack and SDL's window, which shares the same libX11). Xlib's defaults print
// several lines and exit(1) on any protocol error - a stale window id in a late SendEvent
// during shutdown is enough - and on a lost connection.
//
// - A lost connection (the X server died or went away): one line, status 1, no core.
// - A protocol error: one line, the first time, and the program goes on; a client that must
//   know (the hack, for a window that went away) installs its own recorder over it.
#pragma once

namespace orvane {

// Installs both handlers. Call before SDL_Init: SDL chains its own protocol handler to the
// one it finds.
void installXErrorHandlers();

}  // namespace orvane
