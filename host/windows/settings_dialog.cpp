/*
 * Runs a modal dialog that edits one stored number, the frame cap. Opening it fills the field from
 * the saved value. OK parses the field, stores the result and closes; if parsing or storing fails,
 * a message appears and the dialog stays open. Cancel closes without storing. No state is kept
 * here between messages, so until OK the field's text is the only copy of the edit.
 */
#include "host/windows/settings_dialog.h"

#include <charconv>
#include <optional>
#include <string>

#include "foundation/error.h"
#include "host/frame_rate_cap.h"
#include "host/windows/resources.h"
#include "host/windows/saver_settings.h"

namespace orvane::windows {

namespace {

// The field's text as a cap: none when empty; false when it is not a whole number in range.
bool readCap(HWND dialog, std::optional<int>& cap) {
    char text[32] = {};
    GetDlgItemTextA(dialog, ORVANE_IDC_MAX_FPS, text, sizeof text);
    std::string value(text);
    const auto first = value.find_first_not_of(' ');
    if (first == std::string::npos) {
        cap.reset();
        return true;
    }
    // from_chars skips no leading spaces, and the end check below would refuse trailing ones, so "
    // 60 " must become "60" first.
    value = value.substr(first, value.find_last_not_of(' ') - first + 1);
    int number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The end check refuses text after the number: "60fps" parses as 60 but stops at 'f'. A number
    // too large for int sets ec.
    if (ec != std::errc() || end != value.data() + value.size() ||
        number < maxFramesPerSecondRange.lowest || number > maxFramesPerSecondRange.highest)
        return false;
    cap = number;
    return true;
}

INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            if (const auto cap = loadMaxFramesPerSecond())
                SetDlgItemInt(dialog, ORVANE_IDC_MAX_FPS, UINT(*cap), FALSE);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK: {
                    std::optional<int> cap;
                    if (!readCap(dialog, cap)) {
                        MessageBoxA(dialog, "Enter a whole number from 1 to 1000, or nothing.",
                                    "Orvane", MB_OK | MB_ICONWARNING);
                        return TRUE;
                    }
                    try {
                        storeMaxFramesPerSecond(cap);
                    } catch (const Error& e) {
                        // Caught here so that the error does not unwind through Windows' dialog
                        // code.
                        MessageBoxA(dialog, e.what(), "Orvane", MB_OK | MB_ICONWARNING);
                        return TRUE;
                    }
                    EndDialog(dialog, IDOK);
                    return TRUE;
                }
                case IDCANCEL:
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    // FALSE leaves the message to the dialog manager's default handling.
    return FALSE;
}

}  // namespace

void showSettingsDialog(HWND owner) {
    if (DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(ORVANE_IDD_SETTINGS), owner,
                        dialogProcedure, 0) == -1)
        throw Unavailable("cannot show the settings (error " + std::to_string(GetLastError()) +
                          ")");
}

}  // namespace orvane::windows
