// The saver's one setting, the cap on redraws a second, kept under HKCU\Software\Orvane as
// the DWORD MaxFramesPerSecond. A missing, unreadable or out-of-range value means no cap
// of the user's (the display's rate, at most 60).
#pragma once

#include <optional>

namespace orvane::windows {

std::optional<double> loadMaxFramesPerSecond();
// Stores the cap, or removes it for none. Throws Unavailable when the registry refuses.
void storeMaxFramesPerSecond(std::optional<int> framesPerSecond);

}  // namespace orvane::windows
