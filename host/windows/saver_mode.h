// What Windows asks of a screen saver through its command line: "/s" run full screen, "/p HWND"
// draw in the preview window HWND of the settings, "/c" (or "/c:HWND") show the settings
// dialog, nothing at all the same dialog. Windows and other launchers also write "-s", "/S",
// "/p:HWND" and "/c:HWND"; a letter's case never matters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane::windows {

enum class SaverMode { screen, preview, settings };

struct SaverRequest {
    SaverMode mode = SaverMode::settings;
    // The preview's parent window (/p), or the settings dialog's owner (/c:HWND); none for /c.
    std::optional<std::uintptr_t> window;
};

// The arguments after the program's name. std::nullopt with `error` set for anything else
// (an unknown switch, /p without a window, a window that is not a number).
std::optional<SaverRequest> parseSaverArguments(const std::vector<std::string>& arguments,
                                                std::string& error);

}  // namespace orvane::windows
