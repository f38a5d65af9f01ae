// The desktop window and the XScreenSaver hack on a private X server: they show the picture
// (paper, grain and figures in several inks, not a blank window), follow a resize, end with
// status 0 within a second of SIGTERM or SIGINT, and refuse bad input with one line.
#include <X11/Xatom.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "deadlines.h"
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

    // Sends the signal and expects status 0 within a second (longer in instrumented builds).
    void expectStopsCleanly(ChildProcess& child, int signal) {
        ASSERT_TRUE(child.running()) << child.errors();
        const auto sent = std::chrono::steady_clock::now();
        child.signal(signal);
        const auto status = child.wait(testing::promisedSecond);
        const auto took = std::chrono::steady_clock::now() - sent;
        ASSERT_TRUE(status.has_value())
            << "still running " << testing::promisedSecond.count() << " s after the signal";
        EXPECT_EQ(*status, 0) << child.errors();
        EXPECT_LT(took, testing::promisedSecond);
    }

    // A fresh server of this size and depth in place of the test's default one.
    void restartServer(int width, int height, int depth) {
        server.reset();
        server = std::make_unique<testing::Xvfb>(width, height, depth);
        ASSERT_FALSE(server->display().empty()) << "Xvfb did not start at depth " << depth;
        x = server->connection();
        ASSERT_NE(x, nullptr);
    }

    // The top-level window of this size the child opened, once it is viewable; 0 if none came.
    Window waitForOwnWindow(ChildProcess& child, int width, int height) {
        for (int tries = 0; tries < 150 && child.running(); ++tries) {
            Window root, parent, *children = nullptr, found = 0;
            unsigned count = 0;
            if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
                for (unsigned i = 0; i < count; ++i) {
                    XWindowAttributes a{};
                    if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable &&
                        a.width == width && a.height == height)
                        found = children[i];
                }
                if (children) XFree(children);
            }
            if (found) return found;
            std::this_thread::sleep_for(100ms);
        }
        return 0;
    }

    // The window's first picture, the fresh scene of paper and grain, frozen (SIGSTOP) as soon
    // as it shows: the opening wave begins about a second later.
    testing::Picture firstPicture(Window window, ChildProcess& child) {
        const auto paper = colorOf(Ink::paper);
        const int want[3] = {int(std::lround(paper.red * 255)), int(std::lround(paper.green * 255)),
                             int(std::lround(paper.blue * 255))};
        auto nearPaper = [&](std::uint32_t p) {
            const int got[3] = {int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)};
            for (int k = 0; k < 3; ++k)
                if (std::abs(got[k] - want[k]) > 24) return false;
            return true;
        };
        for (int tries = 0; tries < 1000 && child.running(); ++tries) {
            const testing::Picture picture = testing::grab(x, window);
            const auto onPaper =
                std::count_if(picture.pixels.begin(), picture.pixels.end(), nearPaper);
            if (!picture.pixels.empty() &&
                onPaper > std::ptrdiff_t(picture.pixels.size() * 9 / 10)) {
                child.signal(SIGSTOP);
                return testing::grab(x, window);
            }
            std::this_thread::sleep_for(10ms);
        }
        ADD_FAILURE() << "no paper within 10 s: " << child.errors();
        return {};
    }

    std::unique_ptr<testing::Xvfb> server;
    Display* x = nullptr;
};

// How many pixels of `got` are off `want` by more than `tolerance` levels in any channel.
std::size_t pixelsOff(const testing::Picture& got, const testing::Picture& want, int tolerance) {
    std::size_t off = 0;
    for (std::size_t i = 0; i < want.pixels.size(); ++i)
        for (int shift = 0; shift <= 16; shift += 8)
            if (std::abs(int(got.pixels[i] >> shift & 0xff) - int(want.pixels[i] >> shift & 0xff)) >
                tolerance) {
                ++off;
                break;
            }
    return off;
}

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
    for (const std::vector<std::string> argv :
         {std::vector<std::string>{ORVANE_BINARY, "-root"},
          std::vector<std::string>{ORVANE_BINARY, "-window"},
          std::vector<std::string>{ORVANE_BINARY, "-window", "-visual", "best"}}) {
        const auto outcome = testing::runToEnd(argv, environment());
        EXPECT_EQ(outcome.status, 2) << argv.back();
        EXPECT_TRUE(testing::isOneLine(outcome.errors)) << outcome.errors;
        EXPECT_NE(outcome.errors.find("TrueColor"), std::string::npos) << outcome.errors;
    }
}

TEST_F(X11Hosts, HackOpensItsOwnWindowWhereGeometrySaysAndEndsWhenClosed) {
    // With the X Toolkit's switches other hacks take: ignored, or naming the window.
    ChildProcess hack(
        {ORVANE_BINARY, "-window", "-geometry", "220x160+30+40", "-fg", "red", "-bg", "black",
         "-xrm", "*delay: 0", "-pair", "-sync", "-name", "saver", "-class", "Saver"},
        environment());
    const Window window = waitForOwnWindow(hack, 220, 160);
    ASSERT_NE(window, 0u) << hack.errors();
    XWindowAttributes attributes{};
    XGetWindowAttributes(x, window, &attributes);
    EXPECT_EQ(attributes.x, 30);
    EXPECT_EQ(attributes.y, 40);
    XClassHint classHint{};
    ASSERT_TRUE(XGetClassHint(x, window, &classHint));
    EXPECT_STREQ(classHint.res_name, "saver");
    EXPECT_STREQ(classHint.res_class, "Saver");
    XFree(classHint.res_name);
    XFree(classHint.res_class);
    waitForPicture(window, hack);

    // What a window manager sends when the user closes the window.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    XSendEvent(x, window, False, NoEventMask, &close);
    XSync(x, False);
    EXPECT_EQ(hack.wait(2s), 0) << hack.errors();
    EXPECT_EQ(hack.errors(), "");
}

TEST_F(X11Hosts, WithoutArgumentsTheCommandShowsTheShowInAWindowOfItsOwn) {
    // The default 1280x720 is cut to the 640x480 screen.
    ChildProcess bare({ORVANE_BINARY}, environment());
    const Window window = waitForOwnWindow(bare, 640, 480);
    ASSERT_NE(window, 0u) << bare.errors();
    waitForPicture(window, bare);
    expectStopsCleanly(bare, SIGTERM);
}

TEST_F(X11Hosts, WithoutSdlRunOpensTheHacksOwnWindow) {
    // The package's command: --window's size, --seed and --max-fps as `orvane run` takes them.
    ChildProcess run(
        {ORVANE_X11_BINARY, "run", "--window", "300x200", "--seed", "3", "--max-fps", "20"},
        environment());
    const Window window = waitForOwnWindow(run, 300, 200);
    ASSERT_NE(window, 0u) << run.errors();
    waitForPicture(window, run);
    expectStopsCleanly(run, SIGINT);

    const auto tooLarge =
        testing::runToEnd({ORVANE_X11_BINARY, "run", "--window", "20000x10"}, environment());
    EXPECT_EQ(tooLarge.status, 2);
}

TEST_F(X11Hosts, FpsDrawsTheFrameRateOnAPlateInTheBottomLeftCorner) {
    const Window window = makeWindow(240, 160);
    ChildProcess hack({ORVANE_BINARY, "-window-id", hex(window), "-fps"}, environment());
    waitForPicture(window, hack);
    std::this_thread::sleep_for(1500ms);  // past the first update of the rate
    const testing::Picture picture = testing::grab(x, window);
    // The plate: dark under light text, where the scene is mostly paper.
    int dark = 0, light = 0, plate = 0;
    for (int y = 160 - 6 - 18; y < 160 - 6; ++y)
        for (int px = 6; px < 6 + 80; ++px, ++plate) {
            const std::uint32_t p = picture.at(px, y);
            const int level = int((p >> 16 & 0xff) + (p >> 8 & 0xff) + (p & 0xff)) / 3;
            dark += level < 110;
            light += level > 200;
        }
    EXPECT_GT(dark, plate / 2) << "no plate";
    EXPECT_GT(light, plate / 20) << "no text";
    EXPECT_LT(light, plate / 2) << "no text";
    expectStopsCleanly(hack, SIGTERM);
}

// Every setting orvane.xml offers, as XScreenSaver's settings put them on the command line and
// XScreenSaver runs it (on a window of its own named in XSCREENSAVER_WINDOW): the hack starts,
// draws and stops on SIGTERM.
TEST_F(X11Hosts, EverySettingInTheXmlDescriptionStartsAHackThatDraws) {
    std::ifstream file(std::string(ORVANE_SOURCE_DIR) + "/host/x11/orvane.xml");
    ASSERT_TRUE(file) << "host/x11/orvane.xml";
    std::stringstream text;
    text << file.rdbuf();
    const std::string xml = text.str();
    // The settings panel shows the description's last line as the credit, as other hacks'.
    EXPECT_TRUE(std::regex_search(
        xml, std::regex("\\n\\s*Written by [^;\\n]+; 20[0-9]{2}\\.\\s*</_description>")));

    auto attribute = [](const std::string& tag, const std::string& name) -> std::string {
        std::smatch match;
        const std::regex pattern("\\s" + name + "=\"([^\"]*)\"");
        return std::regex_search(tag, match, pattern) ? match[1].str() : std::string();
    };
    auto words = [](const std::string& line) {
        std::istringstream in(line);
        std::vector<std::string> result;
        for (std::string word; in >> word;) result.push_back(word);
        return result;
    };

    std::vector<std::string> command;  // <command arg=...>: on every command line
    std::vector<std::vector<std::string>> settings{{}};
    const std::regex tagPattern("<(command|boolean|number|select|option)\\b[^>]*>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tagPattern);
         it != std::sregex_iterator(); ++it) {
        const std::string tag = it->str(), kind = (*it)[1].str();
        if (kind == "command") {
            for (const std::string& word : words(attribute(tag, "arg"))) command.push_back(word);
        } else if (kind == "boolean" || kind == "option") {
            if (!attribute(tag, "arg-set").empty())
                settings.push_back(words(attribute(tag, "arg-set")));
            if (!attribute(tag, "arg-unset").empty())
                settings.push_back(words(attribute(tag, "arg-unset")));
        } else if (kind == "number") {
            for (const char* value : {"low", "default", "high"}) {
                std::string arg = attribute(tag, "arg");
                arg.replace(arg.find('%'), 1, attribute(tag, value));
                settings.push_back(words(arg));
            }
        }
    }
    ASSERT_EQ(command, std::vector<std::string>{"-root"});
    ASSERT_GE(settings.size(), 5u) << "the frame-rate switch and the three slider values";

    for (const std::vector<std::string>& setting : settings) {
        std::vector<std::string> argv = {ORVANE_BINARY};
        argv.insert(argv.end(), command.begin(), command.end());
        argv.insert(argv.end(), setting.begin(), setting.end());
        SCOPED_TRACE(::testing::PrintToString(argv));
        const Window window = makeWindow(240, 160);
        auto env = environment();
        env["XSCREENSAVER_WINDOW"] = hex(window);
        ChildProcess hack(argv, env);
        waitForPicture(window, hack);
        expectStopsCleanly(hack, SIGTERM);
        XDestroyWindow(x, window);
    }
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
        {{ORVANE_BINARY, "--window-id", "0x7fffff0"}, environment(), 1},      // no such window
        {{ORVANE_BINARY, "-window", "-visual", "0x7777"}, environment(), 2},  // no such visual
        {{ORVANE_BINARY, "-root", "-visual", "PseudoColor"}, environment(), 2},
        {{ORVANE_BINARY, "-window", "-geometry", "0x0"}, environment(), 2},
        {{ORVANE_BINARY, "-window", "-geometry", "800x-600"}, {{"DISPLAY", dead}}, 2},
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
