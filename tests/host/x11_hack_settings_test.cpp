// The hack's own window, its switches and settings on a private X server: where -geometry
// says, the frame rate, every setting of its XScreenSaver description, and bad input refused
// with one line.
#include "x11_hosts_fixture.h"

namespace orvane {
namespace x11_tests {
namespace {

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
}  // namespace x11_tests
}  // namespace orvane
