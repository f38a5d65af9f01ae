// The desktop window and the XScreenSaver hack on a private X server: they show the picture
// (paper, grain and figures in several inks, not a blank window), follow a resize and end with
// status 0 within a second of SIGTERM or SIGINT.
#include "x11_hosts_fixture.h"

namespace orvane {
namespace x11_tests {
namespace {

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
    // The frame is drawn in the window's surface, which SDL replaces at each resize.
    for (const auto& [width, height] : {std::pair{520, 380}, std::pair{260, 190}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        XResizeWindow(x, window, unsigned(width), unsigned(height));
        XSync(x, False);
        std::this_thread::sleep_for(300ms);
        ASSERT_EQ(testing::grab(x, window).width, width);
        waitForPicture(window, run);
    }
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
    // The hack's window is this connection's, which the server's teardown closes first: kept,
    // its destruction cannot reach the hack (which would end quietly) before the server's loss.
    XSetCloseDownMode(x, RetainPermanent);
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

TEST_F(X11Hosts, HackDrawsTheSamePictureOnEveryTrueColorDepth) {
    // The fresh scene of one seed on a 24-bit screen, where the frame is the image, against
    // the same on screens whose pixels the hack converts: the same colours to within the
    // screen's precision, so no channel is swapped, lost or shifted.
    const std::vector<std::string> hack = {ORVANE_BINARY, "-root", "-seed", "11"};
    restartServer(320, 240, 24);
    testing::Picture reference;
    {
        ChildProcess child(hack, environment());
        reference = firstPicture(DefaultRootWindow(x), child);
    }
    ASSERT_EQ(reference.pixels.size(), 320u * 240);
    std::set<std::uint32_t> colours(reference.pixels.begin(), reference.pixels.end());
    ASSERT_GT(colours.size(), 8u) << "the grain is missing";

    struct Case {
        int depth;
        int channelBits;              // the fewest bits of a channel
        std::uint32_t visualRedMask;  // 0: the screen's default visual on the root window
    };
    const Case cases[] = {
        {16, 5, 0},
        {15, 5, 0},
        {30, 10, 0},
        {30, 10, 0x3ff},  // blue in the high bits: a window of its own on that visual
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.depth) + " red mask " + hex(c.visualRedMask));
        restartServer(320, 240, c.depth);
        ASSERT_EQ(DefaultDepth(x, DefaultScreen(x)), c.depth);
        std::vector<std::string> argv = hack;
        Window window = DefaultRootWindow(x);
        std::optional<ChildProcess> child;
        if (c.visualRedMask) {
            XVisualInfo wanted{};
            wanted.depth = c.depth;
            wanted.c_class = TrueColor;
            wanted.red_mask = c.visualRedMask;
            int count = 0;
            XVisualInfo* found = XGetVisualInfo(
                x, VisualDepthMask | VisualClassMask | VisualRedMaskMask, &wanted, &count);
            ASSERT_TRUE(found && count > 0) << "Xvfb has no such visual";
            argv = {ORVANE_BINARY, "-window",     "-seed",   "11",
                    "-geometry",   "320x240+0+0", "-visual", hex(found[0].visualid)};
            XFree(found);
            child.emplace(argv, environment());
            window = waitForOwnWindow(*child, 320, 240);
            ASSERT_NE(window, 0u) << child->errors();
        } else {
            child.emplace(argv, environment());
        }
        const testing::Picture picture = firstPicture(window, *child);
        ASSERT_EQ(picture.pixels.size(), reference.pixels.size()) << child->errors();
        // Every channel of every pixel rounded to the nearest level the screen has: within
        // half of its step (in 8-bit levels; 4.1 at 5 bits, 0.12 at 10).
        const double step = 255.0 / ((1 << c.channelBits) - 1);
        EXPECT_EQ(pixelsOff(picture, reference, int(std::ceil(step / 2))), 0u);
        EXPECT_EQ(child->errors(), "");
    }
}

TEST_F(X11Hosts, HackRefusesAVisualItCannotDrawOnWithOneLine) {
    restartServer(160, 120, 8);  // PseudoColor by default, no TrueColor we draw on
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{ORVANE_BINARY, "-root"},
          std::vector<std::string>{ORVANE_BINARY, "-window"},
          std::vector<std::string>{ORVANE_BINARY, "-window", "-visual", "best"}}) {
        const auto outcome = testing::runToEnd(argv, environment());
        EXPECT_EQ(outcome.status, 2) << argv.back();
        EXPECT_TRUE(testing::isOneLine(outcome.errors)) << outcome.errors;
        EXPECT_NE(outcome.errors.find("TrueColor"), std::string::npos) << outcome.errors;
    }
}

}  // namespace
}  // namespace x11_tests
}  // namespace orvane
