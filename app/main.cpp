// `orvane`: the screen saver and its tools.
// Exit status: 0 on success, 2 for bad input (one line on stderr), 1 for other failures.
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#include "app/commands.h"
#include "app/options.h"

int main(int argc, char** argv) {
    using namespace orvane::app;
    if (isHackInvocation(argc, argv)) return runAsHack(argc, argv);
    CLI::App app{"Orvane: a generative-art screen saver", "orvane"};
    app.require_subcommand(1);
    CommandAction action;
    addStillCommand(app, action);
    addTraceCommand(app, action);
    addRunCommand(app, action);
    addRenderCommand(app, action);
    addMotifsCommand(app, action);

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
    } catch (const UsageError& e) {
        std::cerr << "orvane: " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "orvane: " << e.what() << '\n';
        return 1;
    }
}
