// Orvane.scr, the Windows screen saver. What it cannot do: ask for a password or lock the
// screen (Windows does that itself since Vista); follow monitors plugged in or removed while it
// runs (each window keeps its monitor's place); show the frame rate or any setting but the
// redraw cap; run on 32-bit or Arm Windows (it is built for x86-64 only).
//
// Windows starts it with "/s" (full screen, one window per monitor, each with its own scene
// and seed), "/p HWND" (the preview inside the settings' window, until that window closes),
// "/c" or nothing (the settings dialog). A key, a click or a real mouse move ends the
// full-screen show. An error is one line to the debugger output (OutputDebugString,
// "Orvane: ..."), the paper ink on screen until the show would have ended anyway, and exit
// status 1; never a crash dialog.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "foundation/error.h"
#include "foundation/media_clock.h"
#include "host/show_host.h"
#include "host/windows/debug_line.h"
#include "host/windows/saver_mode.h"
#include "host/windows/saver_settings.h"
#include "host/windows/saver_window.h"
#include "host/windows/settings_dialog.h"

namespace {

using namespace orvane;
using namespace orvane::windows;

LONG WINAPI lastChance(EXCEPTION_POINTERS* info) {
    char line[64];
    wsprintfA(line, "crashed (exception 0x%08lx)",
              info ? info->ExceptionRecord->ExceptionCode : 0ul);
    debugLine(line);
    ExitProcess(1);
}

void terminated() {
    debugLine("ended by an unexpected error");
    ExitProcess(1);
}

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM areas) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info))
        reinterpret_cast<std::vector<RECT>*>(areas)->push_back(info.rcMonitor);
    return TRUE;
}

std::vector<RECT> monitorAreas() {
    std::vector<RECT> areas;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&areas));
    if (areas.empty())
        areas.push_back({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    return areas;
}

// Handles every waiting message; false once the session is over.
bool pumpMessages(SaverSession& session, HWND parent) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) session.end();
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (parent && !IsWindow(parent)) session.end();
    return !session.ended();
}

void waitForMessages(double deadline) {
    const int ms = millisecondsUntil(deadline, mediaTime());
    MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(ms), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

int runShow(SaverSession& session, HWND parent) {
    const std::optional<double> cap = loadMaxFramesPerSecond();
    std::vector<std::unique_ptr<SaverWindow>> windows;
    try {
        if (parent) {
            RECT client{};
            GetClientRect(parent, &client);
            windows.push_back(std::make_unique<SaverWindow>(session, client, parent, cap));
        } else {
            for (const RECT& area : monitorAreas())
                windows.push_back(std::make_unique<SaverWindow>(session, area, nullptr, cap));
        }
        while (pumpMessages(session, parent)) {
            const double now = mediaTime();
            double wake = now + OrvaneSaverView::animationTimeInterval;
            for (auto& window : windows) wake = std::min(wake, window->step(now));
            if (session.failure()) std::rethrow_exception(session.failure());
            waitForMessages(wake);
        }
        if (session.failure()) std::rethrow_exception(session.failure());
        return 0;
    } catch (const std::exception& e) {
        debugLine(e.what());
    } catch (...) {
        debugLine("ended by an unknown error");
    }
    // The paper ink instead of a broken picture, for as long as the show would have lasted.
    for (auto& window : windows) window->paintPaper();
    session.clearFailure();
    while (pumpMessages(session, parent)) waitForMessages(mediaTime() + 1);
    return 1;
}

std::vector<std::string> argumentsOf(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(lastChance);
    std::set_terminate(terminated);

    std::string error;
    const auto request = parseSaverArguments(argumentsOf(__argc, __argv), error);
    if (!request) {
        debugLine(error);
        return 2;
    }
    const HWND window = request->window ? reinterpret_cast<HWND>(*request->window) : nullptr;
    try {
        switch (request->mode) {
            case SaverMode::settings:
                showSettingsDialog(window);
                return 0;
            case SaverMode::preview: {
                if (!IsWindow(window)) {
                    debugLine("the preview's window " + std::to_string(*request->window) +
                              " does not exist");
                    return 1;
                }
                SaverSession session(true);
                return runShow(session, window);
            }
            case SaverMode::screen: {
                SaverSession session(false);
                return runShow(session, nullptr);
            }
        }
    } catch (const std::exception& e) {
        debugLine(e.what());
    }
    return 1;
}
