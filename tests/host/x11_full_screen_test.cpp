// The package's command (no SDL) full screen on a private X server without a window manager:
// its window covers the screen with no pointer shown, asks a window manager for full screen,
// and ends with status 0 on any real key, click or movement, as a screen saver, but not on a
// jitter of the pointer.
#include <gtest/gtest.h>

// After GoogleTest, whose names Xlib's macros (None, Bool) would otherwise rewrite.
#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "x11_hosts_fixture.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;

constexpr int screenWidth = 640, screenHeight = 480;

class X11FullScreen : public x11_tests::X11Hosts {
  protected:
    void SetUp() override {
        X11Hosts::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (::access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
    }

    // Opens the show full screen and waits past the half second in which input is the window
    // system settling (counted from before the window is mapped).
    Window start(ChildProcess& child) {
        const Window window = waitForOwnWindow(child);
        if (window) std::this_thread::sleep_for(1s);
        return window;
    }
};

// Whether the window asks for _NET_WM_STATE_FULLSCREEN.
bool asksForFullScreen(Display* x, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom fullScreen = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
    bool found = false;
    if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_STATE", False), 0, 16, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        data) {
        for (unsigned long i = 0; i < count; ++i)
            found |= reinterpret_cast<const Atom*>(data)[i] == fullScreen;
        XFree(data);
    }
    return found;
}

// Whether the cursor the pointer shows now draws nothing (every pixel transparent).
bool cursorIsInvisible(Display* x) {
    int event = 0, error = 0;
    if (!XFixesQueryExtension(x, &event, &error)) return false;
    XFixesCursorImage* image = XFixesGetCursorImage(x);
    if (!image) return false;
    bool invisible = true;
    for (int i = 0; i < image->width * image->height; ++i)
        invisible &= (image->pixels[i] >> 24 & 0xff) == 0;
    XFree(image);
    return invisible;
}

TEST_F(X11FullScreen, CoversTheScreenWithoutAPointer) {
    ChildProcess run({ORVANE_X11_BINARY, "run", "--fullscreen", "--seed", "3"}, environment());
    const Window window = start(run);
    ASSERT_NE(window, 0u) << run.errors();
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(x, window, &a));
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.width, screenWidth);
    EXPECT_EQ(a.height, screenHeight);
    EXPECT_TRUE(asksForFullScreen(x, window));
    EXPECT_TRUE(cursorIsInvisible(x)) << "the pointer shows over the show";
    // Painted from corner to corner: the window's black background (no ink is 0) shows nowhere.
    for (int tries = 0; tries < 100; ++tries) {
        const testing::Picture now = testing::grab(x, window);
        if (now.at(0, 0) != 0 && now.at(screenWidth - 1, screenHeight - 1) != 0) break;
        std::this_thread::sleep_for(100ms);
    }
    const testing::Picture painted = testing::grab(x, window);
    ASSERT_EQ(painted.width, screenWidth);
    EXPECT_NE(painted.at(0, 0), 0u);
    EXPECT_NE(painted.at(screenWidth - 1, screenHeight - 1), 0u);

    // A jitter of the pointer is not the user; SIGTERM still ends it with 0.
    ASSERT_EQ(xdotool({"mousemove_relative", "2", "1"}), 0);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(run.running()) << "ended on a two-pixel jitter";
    run.signal(SIGTERM);
    EXPECT_EQ(run.wait(10s), 0) << run.errors();
}

TEST_F(X11FullScreen, AnyKeyClickOrMovementEndsItWithStatusZero) {
    const std::vector<std::vector<std::string>> inputs = {
        {"key", "space"},
        {"key", "a"},
        {"click", "1"},
        {"click", "3"},
        {"mousemove_relative", "40", "0"},  // one move, with no jitter before it
        {"key", "Escape"}};
    for (const auto& input : inputs) {
        SCOPED_TRACE(input[0] + " " + input[1]);
        ChildProcess run({ORVANE_X11_BINARY, "run", "--fullscreen"}, environment());
        ASSERT_NE(start(run), 0u) << run.errors();
        ASSERT_EQ(xdotool(input), 0);
        EXPECT_EQ(run.wait(10s), 0) << run.errors();
    }
}

}  // namespace
}  // namespace orvane
