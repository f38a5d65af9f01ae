// The subcommands of `orvane`. Each adds itself to the parser and, when chosen, leaves the
// action to run after parsing in `action`.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>

namespace orvane::app {

using CommandAction = std::function<int()>;

void addStillCommand(CLI::App& app, CommandAction& action);
void addTraceCommand(CLI::App& app, CommandAction& action);

}  // namespace orvane::app
