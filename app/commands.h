// The subcommands of `orvane`. Each adds itself and its options to the command line.
#pragma once

#include "app/command_line.h"

namespace orvane::app {

void addStillCommand(CommandLine& commandLine);
void addTraceCommand(CommandLine& commandLine);
void addRunCommand(CommandLine& commandLine);
void addRenderCommand(CommandLine& commandLine);
void addMotifsCommand(CommandLine& commandLine);

// XScreenSaver starts hacks with its own switches (-root, -window-id ID), not a subcommand.
bool isHackInvocation(int argc, char** argv);
// Runs as an XScreenSaver hack; returns the exit status (2 with one line for bad input, 1 when
// the display or window is not there).
int runAsHack(int argc, char** argv);

}  // namespace orvane::app
