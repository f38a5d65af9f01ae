// The settings dialog (/c, or no argument): the cap on redraws a second, saved in the
// registry on OK. Owned by `owner` when Windows names one.
#pragma once

#include <windows.h>

namespace orvane::windows {

// Returns when the dialog closes. Throws Unavailable when Windows cannot show it.
void showSettingsDialog(HWND owner);

}  // namespace orvane::windows
