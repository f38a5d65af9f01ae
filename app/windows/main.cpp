// `orvane.exe`: still, trace and motifs on Windows, with the exit statuses of the Linux
// command (README, "Limits and exit statuses"). Video needs ffmpeg and the window is the
// screen saver's (Orvane.scr), so neither is here.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/options.h"
#include "foundation/error.h"

int main(int argc, char** argv) {
    using namespace orvane::app;
    // The trace's lines end in \n alone, as on Linux, not in the C runtime's \r\n.
    _setmode(_fileno(stdout), _O_BINARY);
    CommandLine commandLine("orvane", "Orvane: a generative-art screen saver", ORVANE_VERSION,
                            "The screen saver itself is Orvane.scr.");
    addStillCommand(commandLine);
    addTraceCommand(commandLine);
    addMotifsCommand(commandLine);
    return commandLine.run(argc, argv);
}
