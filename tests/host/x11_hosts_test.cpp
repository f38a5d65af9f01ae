// The desktop window and the XScreenSaver hack on a private X server: they show the picture
// (paper, grain and figures in several inks, not a blank window), follow a resize, end with
// status 0 within a second of SIGTERM or SIGINT, and refuse bad input with one line.
#include <X11/Xatom.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "child_process.h"
#include "foundation/ink.h"
#include "xvfb.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::InkSurvey;

std::string hex(unsigned long id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

class X11Hosts : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testing::Xvfb::installed()) GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh)";
        server = std::make_unique<testing::Xvfb>(640, 480);
        ASSERT_FALSE(server->display().empty()) << "Xvfb did not start";
        ASSERT_NE(server->connection(), nullptr);
        x = server->connection();
    }

    std::map<std::string, std::string> environment() const {
        return {{"DISPLAY", server->display()}, {"XSCREENSAVER_WINDOW", ""}};
    }

    // A window of the test's own, in a green no ink has, so unpainted pixels show.
    Window makeWindow(int width, int height) {
        const unsigned long green = 0x00ff00;
        Window w = XCreateSimpleWindow(x, DefaultRootWindow(x), 10, 10, unsigned(width),
                                       unsigned(height), 0, 0, green);
        XMapWindow(x, w);
        XSync(x, False);
        return w;
    }

    // Looks at the window until it shows the whole picture or time runs out. Paper and grain
    // come first, figures with the opening wave about a second later.
    InkSurvey waitForPicture(Window window, ChildProcess& child, std::chrono::seconds limit = 15s) {
        InkSurvey best;
        bool sawPaper = false, sawGrain = false;
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until && child.running()) {
            const InkSurvey now = testing::survey(testing::grab(x, window));
            sawPaper |= now.share[rawValue(Ink::paper)] > 0.02;
            sawGrain |= now.grainy > 0.2;
            best = now;
            if (sawPaper && sawGrain && now.inksShown(0.01) >= 3 && now.uninked < 0.05) break;
            std::this_thread::sleep_for(100ms);
        }
        EXPECT_TRUE(sawPaper) << "no paper";
        EXPECT_TRUE(sawGrain) << "no grain";
        EXPECT_GE(best.inksShown(0.01), 3) << "no figures in several inks";
        EXPECT_LT(best.uninked, 0.05) << "part of the window is not painted";
        return best;
    }

    // Sends the signal and expects status 0 within a second.
    void expectStopsCleanly(ChildProcess& child, int signal) {
        ASSERT_TRUE(child.running()) << child.errors();
        const auto sent = std::chrono::steady_clock::now();
        child.signal(signal);
        const auto status = child.wait(1s);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        ASSERT_TRUE(status.has_value()) << "still running a second after the signal";
        EXPECT_EQ(*status, 0) << child.errors();
        EXPECT_LT(took, 1.0);
    }

    std::unique_ptr<testing::Xvfb> server;
    Display* x = nullptr;
};

TEST_F(X11Hosts, WindowShowsThePictureAndEndsOnSigterm) {
    ChildProcess run({ORVANE_BINARY, "run", "--window", "400x300", "--seed", "3"}, environment());
    // The window SDL opens is the root's only child.
    Window window = 0;
    for (int tries = 0; tries < 150 && !window && run.running(); ++tries) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes a{};
                if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable &&
                    a.width == 400 && a.height == 300)
                    window = children[i];
            }
            if (children) XFree(children);
        }
        if (!window) std::this_thread::sleep_for(100ms);
    }
    ASSERT_NE(window, 0u) << run.errors();
    waitForPicture(window, run);
    expectStopsCleanly(run, SIGTERM);
}

TEST_F(X11Hosts, KeysAndMovementEndTheShowAsAScreenSaverWould) {
    if (::access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
    auto xdotool = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "/usr/bin/xdotool");
        return testing::runToEnd(args, environment()).status;
    };

    // Full screen: a jitter of the pointer is not the user, a real movement is.
    ChildProcess fullscreen({ORVANE_BINARY, "run", "--fullscreen"}, environment());
    std::this_thread::sleep_for(1500ms);  // past the settling time after the window opens
    ASSERT_EQ(xdotool({"mousemove_relative", "2", "1"}), 0);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(fullscreen.running()) << "ended on a two-pixel jitter";
    ASSERT_EQ(xdotool({"mousemove_relative", "60", "40"}), 0);
    EXPECT_EQ(fullscreen.wait(2s), 0);

    // The server destroys the full-screen window after its process ends; until then a search
    // by title would find it.
    for (int tries = 0; tries < 40 && xdotool({"search", "--name", "Orvane"}) == 0; ++tries)
        std::this_thread::sleep_for(50ms);

    // In a window only Esc or q ends it.
    ChildProcess windowed({ORVANE_BINARY, "run", "--window", "300x200"}, environment());
    std::this_thread::sleep_for(1s);
    ASSERT_EQ(
        xdotool({"search", "--sync", "--name", "Orvane", "windowfocus", "--sync", "key", "a"}), 0);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(windowed.running()) << "a window ended on an ordinary key";
    ASSERT_EQ(xdotool({"key", "Escape"}), 0);
    EXPECT_EQ(windowed.wait(2s), 0) << windowed.errors();
}

TEST_F(X11Hosts, HackDrawsIntoAGivenWindowAndFollowsItsSize) {
    const Window window = makeWindow(200, 150);
    ChildProcess hack({ORVANE_BINARY, "-window-id", hex(window)}, environment());
    waitForPicture(window, hack);

    XResizeWindow(x, window, 300, 220);
    XSync(x, False);
    const auto grown = testing::grab(x, window);
    ASSERT_EQ(grown.width, 300);
    // The new area is painted once the hack has rebuilt for the new size.
    bool painted = false;
    for (int tries = 0; tries < 100 && !painted; ++tries) {
        std::this_thread::sleep_for(50ms);
        const auto picture = testing::grab(x, window);
        painted = picture.at(295, 215) != 0x00ff00 && picture.at(295, 5) != 0x00ff00 &&
                  picture.at(5, 215) != 0x00ff00;
    }
    EXPECT_TRUE(painted) << "the grown part of the window stayed unpainted";
    expectStopsCleanly(hack, SIGTERM);
}

TEST_F(X11Hosts, HackDrawsOnTheRootWindowAndEndsOnSigint) {
    ChildProcess hack({ORVANE_BINARY, "-root"}, environment());
    waitForPicture(DefaultRootWindow(x), hack);
    expectStopsCleanly(hack, SIGINT);
}

TEST_F(X11Hosts, HackEndsQuietlyWhenItsWindowGoesAway) {
    // The way XScreenSaver starts it: --root, with its own window in the environment.
    const Window window = makeWindow(160, 120);
    auto env = environment();
    env["XSCREENSAVER_WINDOW"] = std::to_string(window);
    ChildProcess hack({ORVANE_BINARY, "--root"}, env);
    // Wait for the first paint: no more green.
    for (int tries = 0; tries < 100; ++tries) {
        if (testing::grab(x, window).at(80, 60) != 0x00ff00) break;
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_NE(testing::grab(x, window).at(80, 60), 0x00ff00u) << hack.errors();
    XDestroyWindow(x, window);
    XSync(x, False);
    const auto status = hack.wait(2s);
    ASSERT_TRUE(status.has_value()) << "kept running without its window";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(hack.errors(), "");
}

TEST_F(X11Hosts, ALostServerEndsEachHostWithOneLineAndStatusOne) {
    const Window window = makeWindow(160, 120);
    ChildProcess hack({ORVANE_BINARY, "-window-id", hex(window)}, environment());
    ChildProcess run({ORVANE_BINARY, "run", "--window", "200x150"}, environment());
    for (int tries = 0; tries < 100; ++tries) {
        if (testing::grab(x, window).at(80, 60) != 0x00ff00) break;
        std::this_thread::sleep_for(50ms);
    }
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(hack.running() && run.running()) << hack.errors() << run.errors();
    server.reset();  // the X server goes away under both
    x = nullptr;
    for (ChildProcess* child : {&hack, &run}) {
        const auto status = child->wait(3s);
        ASSERT_TRUE(status.has_value()) << "kept running without its server";
        EXPECT_EQ(*status, 1) << child->errors();
        EXPECT_TRUE(testing::isOneLine(child->errors())) << child->errors();
        EXPECT_NE(child->errors().find("lost the connection"), std::string::npos);
    }
}

TEST_F(X11Hosts, AnAbsurdDesktopDpiIsClampedAndTheHackStillDraws) {
    // What `xrdb` would set: the resources Xlib reads from the root window.
    const std::string resources = "Xft.dpi:\t200000\n";
    XChangeProperty(x, DefaultRootWindow(x), XInternAtom(x, "RESOURCE_MANAGER", False), XA_STRING,
                    8, PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                    int(resources.size()));
    XSync(x, False);
    const Window window = makeWindow(200, 150);
    ChildProcess hack({ORVANE_BINARY, "-window-id", hex(window)}, environment());
    waitForPicture(window, hack);
    expectStopsCleanly(hack, SIGTERM);
    EXPECT_TRUE(testing::isOneLine(hack.errors())) << hack.errors();
    EXPECT_NE(hack.errors().find("Xft.dpi"), std::string::npos) << hack.errors();
}

TEST_F(X11Hosts, BadInputIsStatusTwoAndAMissingDisplayOrWindowStatusOne) {
    struct Case {
        std::vector<std::string> argv;
        std::map<std::string, std::string> env;
        int status;
    };
    const std::string dead = ":" + std::to_string(9000 + ::getpid() % 1000);
    const Case cases[] = {
        {{ORVANE_BINARY, "-window-id", "0xzz"}, environment(), 2},
        {{ORVANE_BINARY, "-root", "-speed", "3"}, environment(), 2},
        {{ORVANE_BINARY, "run", "--window", "0x0"}, environment(), 2},
        {{ORVANE_BINARY, "--window-id", "0x7fffff0"}, environment(), 1},  // no such window
        {{ORVANE_BINARY, "-root"}, {{"DISPLAY", dead}}, 1},
        {{ORVANE_BINARY, "run"},
         {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}},
         1},
    };
    for (const Case& c : cases) {
        const auto outcome = testing::runToEnd(c.argv, c.env);
        EXPECT_EQ(outcome.status, c.status) << c.argv[1] << " " << c.argv.back();
        EXPECT_TRUE(testing::isOneLine(outcome.errors)) << c.argv.back() << ": " << outcome.errors;
    }
}

}  // namespace
}  // namespace orvane
