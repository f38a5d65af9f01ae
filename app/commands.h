// The subcommands of `orvane`. Each adds itself to the parser and, when chosen, leaves the
// action to run after parsing in `action`.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>

namespace orvane::app {

using CommandAction = std::function<int()>;

void addStillCommand(CLI::App& app, CommandAction& action);
void addTraceCommand(CLI::App& app, CommandAction& action);
void addRunCommand(CLI::App& app, CommandAction& action);
void addRenderCommand(CLI::App& app, CommandAction& action);
void addMotifsCommand(CLI::App& app, CommandAction& action);

// XScreenSaver starts hacks with its own switches (-root, -window-id ID), not a subcommand.
bool isHackInvocation(int argc, char** argv);
// Runs as an XScreenSaver hack; returns the exit status (2 with one line for bad input, 1 when
// the display or window is not there).
int runAsHack(int argc, char** argv);

}  // namespace orvane::app
