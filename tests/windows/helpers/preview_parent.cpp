// What the Screen Saver Settings do with a preview, for the Wine tests: opens a small window,
// starts "Orvane.scr /p HWND" on it, checks after a few seconds that the saver is running with
// a child window in it, then closes the window and waits for the saver to end.
//   preview_parent.exe PATH_TO_SCR
// Exit status: 0 when the saver ran and ended with 0 after its parent closed; 3 it ended
// early, 4 it made no child window, 5 it outlived its parent, 6 it ended with another status,
// 2 bad usage or no window.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void pump(DWORD milliseconds) {
    const DWORD until = GetTickCount() + milliseconds;
    while (GetTickCount() < until) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
}

BOOL CALLBACK countChild(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "OrvanePreviewParent";
    RegisterClassA(&wc);
    HWND parent = CreateWindowA("OrvanePreviewParent", "Orvane preview parent",
                                WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 320, 240, nullptr,
                                nullptr, wc.hInstance, nullptr);
    if (!parent) return 2;
    pump(200);

    std::string command = "\"" + std::string(argv[1]) + "\" /p " +
                          std::to_string(reinterpret_cast<std::uintptr_t>(parent));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return 2;

    // Wine starts a process slowly under load: up to 60 s for the child window to appear.
    int children = 0;
    for (int i = 0; i < 600 && children == 0; ++i) {
        pump(100);
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) return 3;
        children = 0;
        EnumChildWindows(parent, countChild, reinterpret_cast<LPARAM>(&children));
    }
    if (children == 0) return 4;
    pump(2000);  // it draws for a while
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) return 3;

    DestroyWindow(parent);
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        return 5;
    }
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    std::printf("preview ended with %lu\n", status);
    return status == 0 ? 0 : 6;
}
