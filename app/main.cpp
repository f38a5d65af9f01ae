// `orvane`: the screen saver and its tools.
// Exit status (README, "Limits and exit statuses"): 0 on success; 2 for bad input (UsageError,
// InvalidInput); 1 when the environment fails us (Unavailable: a full disk, an unwritable
// file, a missing program or display, a failing encoder) or anything else goes wrong; 128 + the
// signal when SIGINT or SIGTERM interrupts a command that writes files. One line on stderr.
#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>

#include "app/commands.h"
#include "app/options.h"
#include "foundation/error.h"

namespace {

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

bool isSubcommand(CLI::App& app, const char* name) {
    for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; }))
        if (command->get_name() == name) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace orvane::app;
    holdStandardDescriptors();
    if (isHackInvocation(argc, argv)) return runAsHack(argc, argv);
    CLI::App app{"Orvane: a generative-art screen saver", "orvane"};
    app.require_subcommand(1);
    CommandAction action;
    addStillCommand(app, action);
    addTraceCommand(app, action);
    addRunCommand(app, action);
    addRenderCommand(app, action);
    addMotifsCommand(app, action);

    // CLI11 reports a misspelt command as a missing one.
    if (argc > 1 && argv[1][0] != '-' && !isSubcommand(app, argv[1])) {
        std::cerr << "orvane: unknown command '" << argv[1]
                  << "' (commands: still, trace, run, render, motifs; see orvane --help)\n";
        return 2;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "orvane: " << e.what() << " (see orvane --help)\n";
        return 2;
    }
    try {
        return action ? action() : 0;
    } catch (const orvane::Interrupted& e) {
        std::cerr << "orvane: " << e.what() << '\n';
        return 128 + e.signal;
    } catch (const UsageError& e) {
        std::cerr << "orvane: " << e.what() << '\n';
        return 2;
    } catch (const orvane::InvalidInput& e) {
        std::cerr << "orvane: " << e.what() << '\n';
        return 2;
    } catch (const std::bad_alloc&) {
        std::cerr << "orvane: out of memory\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "orvane: " << e.what() << '\n';
        return 1;
    }
}
