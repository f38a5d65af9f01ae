#include "host/x11/x_errors.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace orvane {

namespace {

// write(2), not stdio: Xlib may call these with its own locks held.
void say(const char* line) {
    const ssize_t ignored = ::write(STDERR_FILENO, line, std::strlen(line));
    (void)ignored;
}

extern "C" int onXIOError(Display*) {
    say("orvane: lost the connection to the X display\n");
    ::_exit(1);  // Xlib exits if we return; _exit skips handlers that would talk to X again
}

bool protocolErrorReported = false;
extern "C" int onXProtocolError(Display* display, XErrorEvent* event) {
    if (protocolErrorReported) return 0;
    protocolErrorReported = true;
    char name[80] = "";
    XGetErrorText(display, event->error_code, name, sizeof name);
    char line[200];
    std::snprintf(line, sizeof line, "orvane: X error %s (request %d) ignored\n", name,
                  int(event->request_code));
    say(line);
    return 0;
}

}  // namespace

void installXErrorHandlers() {
    // A dead server's socket must reach the IO handler, not end us with SIGPIPE first.
    std::signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(onXIOError);
    XSetErrorHandler(onXProtocolError);
}

}  // namespace orvane
