/*
 * Reads and writes the redraw cap as one DWORD in the current user's registry. Having no cap is
 * stored as the absence of the value, so loading needs no special number for it.
 */
#include "host/windows/saver_settings.h"

#include <windows.h>

#include <string>

#include "foundation/error.h"
#include "host/frame_rate_cap.h"

namespace orvane::windows {

namespace {
constexpr const char* keyPath = "Software\\Orvane";
constexpr const char* valueName = "MaxFramesPerSecond";
}  // namespace

std::optional<double> loadMaxFramesPerSecond() {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueA(HKEY_CURRENT_USER, keyPath, valueName, RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The registry can be edited by hand, so a stored number outside the range counts as no cap;
    // both ends of the range are accepted.
    if (value < maxFramesPerSecondRange.lowest || value > maxFramesPerSecondRange.highest)
        return std::nullopt;
    return double(value);
}

void storeMaxFramesPerSecond(std::optional<int> framesPerSecond) {
    HKEY key = nullptr;
    LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  &key, nullptr);
    if (status == ERROR_SUCCESS) {
        if (framesPerSecond) {
            const DWORD value = DWORD(*framesPerSecond);
            status = RegSetValueExA(key, valueName, 0, REG_DWORD,
                                    reinterpret_cast<const BYTE*>(&value), sizeof value);
        } else {
            status = RegDeleteValueA(key, valueName);
            // Removing a cap that was never stored already has the wanted result, so it counts as
            // success.
            if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
        }
        RegCloseKey(key);
    }
    if (status != ERROR_SUCCESS)
        throw Unavailable("cannot store the settings under HKCU\\Software\\Orvane (error " +
                          std::to_string(status) + ")");
}

}  // namespace orvane::windows
