// The saver's only channel for messages: a line to the debugger output ("Orvane: ..."), seen
// in a debugger, DebugView, or under Wine with WINEDEBUG=+debugstr. A screen saver has no
// console, and a dialog would stay on the screen it was meant to blank.
#pragma once

#include <windows.h>

#include <string>

namespace orvane::windows {

inline void debugLine(const std::string& line) {
    OutputDebugStringA(("Orvane: " + line + "\n").c_str());
}

}  // namespace orvane::windows
