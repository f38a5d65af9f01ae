// `orvane.exe`: still, trace and motifs on Windows, with the exit statuses of the Linux
// command (README, "Limits and exit statuses"). Video needs ffmpeg and the window is the
// screen saver's (Orvane.scr), so neither is here.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <new>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/options.h"
#include "app/printable.h"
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
    try {
        const CommandLine::Outcome outcome = commandLine.parse(argc, argv);
        return outcome.action ? outcome.action() : outcome.status;
    } catch (const orvane::Interrupted& e) {
        std::cerr << "orvane: " << printable(e.what()) << '\n';
        return 128 + e.signal;
    } catch (const UsageError& e) {
        std::cerr << "orvane: " << printable(e.what()) << '\n';
        return 2;
    } catch (const orvane::InvalidInput& e) {
        std::cerr << "orvane: " << printable(e.what()) << '\n';
        return 2;
    } catch (const std::bad_alloc&) {
        std::cerr << "orvane: out of memory\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "orvane: " << printable(e.what()) << '\n';
        return 1;
    }
}
