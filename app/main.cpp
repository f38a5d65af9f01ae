// `orvane`: the screen saver and its tools.
// Exit status (README, "Limits and exit statuses"): 0 on success; 2 for bad input (UsageError,
// InvalidInput); 1 when the environment fails us (Unavailable: a full disk, an unwritable
// file, a missing program or display, a failing encoder) or anything else goes wrong; 128 + the
// signal when SIGINT or SIGTERM interrupts a command that writes files. One line on stderr.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/options.h"
#include "foundation/error.h"
#include "host/stop_signal.h"

namespace {

// A screen saver may be stopped in its first milliseconds. The dynamic loader calls the
// program's preinit functions before any library's initialiser, so this is the earliest the
// stop signals can be held back here; a stop sent while the loader still maps the libraries is
// beyond this program's reach, which is why the hack is started by a static launcher
// (app/launcher/) that holds them before this program's loader runs.
#if defined(__ELF__)
extern "C" void holdStopSignalsFirst(int, char**, char**) { orvane::holdStopSignals(); }
[[gnu::used,
  gnu::section(".preinit_array")]] void (*const holdFirst)(int, char**,
                                                           char**) = holdStopSignalsFirst;
#endif

// Started with 0, 1 or 2 closed, the next file or pipe we open would take that number and
// then be read from or written to as a standard stream (ffmpeg's pipe would become its own
// stdin and be closed). A placeholder opened read-only holds each slot: reads see an empty
// input, and writes still fail as they would on the closed stream.
void holdStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int held = ::open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

// What `orvane --help` ends with: the other way to start it.
constexpr const char* hackModes =
    "Run as an XScreenSaver hack instead (see orvane(6)):\n"
    "  orvane                       no arguments: XSCREENSAVER_WINDOW's window when set,\n"
    "                               otherwise a window of its own on $DISPLAY\n"
    "  orvane -root                 on the root window, or XSCREENSAVER_WINDOW's window\n"
    "  orvane -window-id ID         on window ID, decimal or 0x-hex\n"
    "  orvane -window               in a window of its own: -geometry WxH+X+Y,\n"
    "                               -visual NAME, -name NAME, -class CLASS\n"
    "  with -seed N, -max-fps N (default 60, 30 on battery), -display NAME and\n"
    "  XScreenSaver's standard switches: -delay USECS, -fps, -no-fps, -install,\n"
    "  -noinstall, -mono, and the X Toolkit's -fg, -bg, -xrm, -pair and -sync.";

}  // namespace

int main(int argc, char** argv) {
    using namespace orvane::app;
    orvane::holdStopSignals();  // where there is no preinit, as early as can be
    holdStandardDescriptors();
    // Past a file size limit (ulimit -f) a write then fails with EFBIG, which is reported in
    // one line with the temporary file removed, instead of killing us with a partial file left.
    std::signal(SIGXFSZ, SIG_IGN);
    // The hack takes the held signals as its stop request (runXScreenSaverHack); the other
    // commands have them back as they were, and those that finish files catch them again.
    if (isHackInvocation(argc, argv)) return runAsHack(argc, argv);
    orvane::releaseStopSignals();
    CommandLine commandLine("orvane", "Orvane: a generative-art screen saver", ORVANE_VERSION,
                            hackModes);
    addStillCommand(commandLine);
    addTraceCommand(commandLine);
    addRunCommand(commandLine);
    addRenderCommand(commandLine);
    addMotifsCommand(commandLine);
    return commandLine.run(argc, argv);
}
