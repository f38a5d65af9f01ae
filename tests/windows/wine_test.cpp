// The Windows build (make windows) run under Wine: orvane.exe draws the pixels and prints the
// trace the Linux command does, and Orvane.scr behaves as a screen saver on a private X server
// (/s covers the screen and ends on a key, a click or a real mouse move; /p ends with its
// parent window; /c and no argument open the settings; two screens get two windows). Skipped
// when Wine or the Windows build is missing.
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "tests/host/child_process.h"
// Last: Xlib's macros (None, Status, ...) would break the headers above.
#include "tests/host/xvfb.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
namespace fs = std::filesystem;

const fs::path windowsBuild = ORVANE_WINDOWS_BUILD;
const fs::path orvaneExe = windowsBuild / "app/windows/orvane.exe";
const fs::path saverScr = windowsBuild / "host/windows/Orvane.scr";
const fs::path previewParent = windowsBuild / "tests/windows/helpers/orvane_preview_parent.exe";
const fs::path installer = windowsBuild / ("Orvane-" ORVANE_VERSION "-setup.exe");
// Shared by the tests, which ctest runs one at a time (RESOURCE_LOCK): each stops the prefix's
// wineserver when it ends, so the next starts on its own X server.
const fs::path winePrefix = windowsBuild / "wineprefix";

// Wine's own start-up takes seconds, many more under load: the limits are for a busy machine.
constexpr auto wineStart = 120s;

std::string dosPath(const fs::path& path) {
    std::string text = "Z:" + fs::absolute(path).string();
    for (char& c : text)
        if (c == '/') c = '\\';
    return text;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Rgba {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
};

Rgba readPng(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Rgba result;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
    image.format = PNG_FORMAT_RGBA;
    result.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    result.width = int(image.width);
    result.height = int(image.height);
    return result;
}

void writePng(const testing::Picture& picture, const fs::path& path) {
    std::vector<std::uint8_t> rgb;
    for (std::uint32_t p : picture.pixels)
        rgb.insert(rgb.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)});
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGB;
    png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
}

class Wine : public ::testing::Test {
  protected:
    void SetUp() override {
        if (access("/usr/bin/wine", X_OK) != 0) GTEST_SKIP() << "Wine is not installed";
        for (const fs::path& built : {orvaneExe, saverScr, previewParent, installer})
            if (!fs::exists(built)) GTEST_SKIP() << built << " is not built (make windows)";
        if (!fs::exists(winePrefix / "system.reg")) {
            // The registry is written when the prefix's wineserver ends.
            const auto boot = testing::runToEnd({"/usr/bin/wineboot", "-i"}, environment(""));
            // Xvfb's RandR shows one output however many screens it has; Xinerama shows each.
            testing::runToEnd({"/usr/bin/wine", "reg", "add", "HKCU\\Software\\Wine\\X11 Driver",
                               "/v", "UseXRandR", "/d", "N", "/f"},
                              environment(""));
            testing::runToEnd({"/usr/bin/wineserver", "-w"}, environment(""));
            ASSERT_TRUE(fs::exists(winePrefix / "system.reg")) << "wineboot: " << boot.errors;
        }
    }
    void TearDown() override {
        if (fs::exists(winePrefix / "system.reg"))
            testing::runToEnd({"/usr/bin/wineserver", "-k"}, environment(""));
    }

    // No Mono or Gecko installers, and only our debugger output on stderr.
    std::map<std::string, std::string> environment(const std::string& display) const {
        return {{"WINEPREFIX", winePrefix.string()},
                {"WINEDEBUG", "-all,+debugstr"},
                {"WINEDLLOVERRIDES", "mscoree,mshtml="},
                {"DISPLAY", display}};
    }

    // A registry value as `wine reg query` prints it; empty when it is not there.
    std::string registryValue(const std::string& key, const std::string& value) const {
        const fs::path out = scratch("reg-query.txt");
        fs::remove(out);
        testing::runToEnd(
            {"/bin/sh", "-c",
             "/usr/bin/wine reg query '" + key + "' /v '" + value + "' > " + out.string()},
            environment(""));
        std::smatch m;
        const std::string text = readFile(out);
        return std::regex_search(text, m, std::regex("REG_[A-Z]+\\s+(.*?)\\r?\\n")) ? m[1].str()
                                                                                    : "";
    }
    bool registryKeyExists(const std::string& key) const {
        return testing::runToEnd({"/usr/bin/wine", "reg", "query", key}, environment("")).status ==
               0;
    }

    fs::path scratch(const std::string& name) const {
        const fs::path dir = windowsBuild / "wine-test-output";
        fs::create_directories(dir);
        return dir / name;
    }
};

TEST_F(Wine, StillsEqualLinuxPixelForPixel) {
    struct Moment {
        const char* what;
        std::vector<std::string> options;
    };
    const Moment moments[] = {
        {"a turn (seed 5's motif wave)",
         {"--size", "640x400", "--scale", "1", "--seed", "5", "--at", "13.6"}},
        {"the first wave mid-reveal at scale 2",
         {"--size", "1280x720", "--scale", "2", "--seed", "9", "--at", "1.9"}},
        {"an odd size at scale 1.5",
         {"--size", "333x517", "--scale", "1.5", "--seed", "0x2a", "--at", "5"}},
        {"a busy full-HD moment",
         {"--size", "1920x1080", "--scale", "1", "--seed", "3", "--at", "20"}},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.what);
        const fs::path onLinux = scratch("still-linux.png"),
                       onWindows = scratch("still-windows.png");
        std::vector<std::string> linuxArgs = {ORVANE_BINARY, "still", "--out", onLinux.string()};
        std::vector<std::string> wineArgs = {"/usr/bin/wine", orvaneExe.string(), "still", "--out",
                                             dosPath(onWindows)};
        linuxArgs.insert(linuxArgs.end(), moment.options.begin(), moment.options.end());
        wineArgs.insert(wineArgs.end(), moment.options.begin(), moment.options.end());
        const auto ran = testing::runToEnd(linuxArgs);
        ASSERT_EQ(ran.status, 0) << ran.errors;
        ChildProcess wine(wineArgs, environment(""));
        ASSERT_EQ(wine.wait(wineStart + 60s), 0) << wine.errors();

        const Rgba a = readPng(onLinux), b = readPng(onWindows);
        ASSERT_GT(a.width, 0);
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        std::size_t differing = 0, first = 0;
        for (std::size_t i = 0; i < a.pixels.size(); i += 4)
            if (std::memcmp(&a.pixels[i], &b.pixels[i], 4) != 0 && differing++ == 0) first = i / 4;
        EXPECT_EQ(differing, 0u) << "first at (" << first % a.width << ", " << first / a.width
                                 << ")";
    }
}

TEST_F(Wine, TraceEqualsLinuxByteForByte) {
    const std::vector<std::vector<std::string>> configurations = {
        {"--size", "1280x720", "--scale", "2", "--seed", "11", "--seconds", "120"},
        {"--size", "333x517", "--scale", "1.5", "--seed", "0xfeed", "--seconds", "60", "--fps",
         "30", "--start", "0"},
    };
    for (const auto& options : configurations) {
        std::string joined;
        for (const auto& o : options) joined += " " + o;
        SCOPED_TRACE(joined);
        const fs::path onLinux = scratch("trace-linux.jsonl"),
                       onWindows = scratch("trace-windows.jsonl");
        const auto ran = testing::runToEnd(
            {"/bin/sh", "-c",
             std::string(ORVANE_BINARY) + " trace" + joined + " > " + onLinux.string()});
        ASSERT_EQ(ran.status, 0) << ran.errors;
        ChildProcess wine({"/bin/sh", "-c",
                           "/usr/bin/wine " + orvaneExe.string() + " trace" + joined + " > " +
                               onWindows.string()},
                          environment(""));
        ASSERT_EQ(wine.wait(wineStart + 60s), 0) << wine.errors();
        const std::string a = readFile(onLinux), b = readFile(onWindows);
        ASSERT_GT(a.size(), 1000u);
        EXPECT_TRUE(a == b) << "Linux " << a.size() << " bytes, Windows " << b.size();
    }
}

TEST_F(Wine, InstallerPutsTheSaverInSystem32AndUninstallsCleanly) {
    const fs::path installed = winePrefix / "drive_c/windows/system32/Orvane.scr";
    const fs::path uninstaller = winePrefix / "drive_c/Program Files/Orvane/Uninstall.exe";
    const std::string desktop = "HKCU\\Control Panel\\Desktop";
    const std::string uninstallKey =
        "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvane";
    auto run = [&](std::vector<std::string> argv) {
        argv.insert(argv.begin(), "/usr/bin/wine");
        ChildProcess child(argv, environment(""));
        const auto status = child.wait(wineStart);
        EXPECT_EQ(status, 0) << child.errors();
    };

    // Silent, as installed by hand: the saver is there, not made current.
    run({installer.string(), "/S"});
    ASSERT_TRUE(fs::exists(installed));
    EXPECT_EQ(readFile(installed), readFile(saverScr));
    EXPECT_TRUE(fs::exists(uninstaller));
    EXPECT_EQ(registryValue(uninstallKey, "DisplayName"), "Orvane screen saver");
    EXPECT_NE(registryValue(desktop, "SCRNSAVE.EXE"), "C:\\windows\\system32\\Orvane.scr");

    // Again with /CURRENT: it becomes the current saver.
    run({installer.string(), "/S", "/CURRENT"});
    EXPECT_EQ(registryValue(desktop, "SCRNSAVE.EXE"), "C:\\windows\\system32\\Orvane.scr");
    EXPECT_EQ(registryValue(desktop, "ScreenSaveActive"), "1");

    // The uninstaller runs from a copy of itself and returns at once: wait for its work.
    run({uninstaller.string(), "/S"});
    const auto until = std::chrono::steady_clock::now() + wineStart;
    while (std::chrono::steady_clock::now() < until &&
           (fs::exists(installed) || fs::exists(uninstaller.parent_path())))
        std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(fs::exists(installed));
    EXPECT_FALSE(fs::exists(uninstaller.parent_path()));
    EXPECT_EQ(registryValue(desktop, "SCRNSAVE.EXE"), "");
    EXPECT_FALSE(registryKeyExists(uninstallKey));
    EXPECT_FALSE(registryKeyExists("HKCU\\Software\\Orvane"));
}

// The saver on a private X server whose root is green, a colour no ink has, so what the
// saver leaves unpainted shows.
class WineSaver : public Wine {
  protected:
    void startServer(const std::vector<std::string>& moreScreens = {}) {
        server = std::make_unique<testing::Xvfb>(800, 600, 24, moreScreens);
        ASSERT_FALSE(server->display().empty()) << "Xvfb did not start";
        x = server->connection();
        XSetWindowBackground(x, DefaultRootWindow(x), 0x00ff00);
        XClearWindow(x, DefaultRootWindow(x));
        XSync(x, False);
        xdotool({"mousemove", "100", "100"});
    }
    void TearDown() override {
        saver.reset();
        Wine::TearDown();
    }

    std::map<std::string, std::string> env() const { return environment(server->display()); }
    void xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "/usr/bin/xdotool");
        const auto ran = testing::runToEnd(arguments, {{"DISPLAY", server->display()}});
        EXPECT_EQ(ran.status, 0) << ran.errors;
    }

    // The viewable top-level windows titled `name`.
    std::vector<Window> windowsNamed(const std::string& name) {
        std::vector<Window> found;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return found;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            char* title = nullptr;
            if (XGetWindowAttributes(x, children[i], &attributes) &&
                attributes.map_state == IsViewable && XFetchName(x, children[i], &title) && title) {
                if (name == title) found.push_back(children[i]);
            }
            if (title) XFree(title);
        }
        if (children) XFree(children);
        return found;
    }
    std::vector<Window> waitForWindows(const std::string& name, std::size_t count) {
        const auto until = std::chrono::steady_clock::now() + wineStart;
        std::vector<Window> found;
        while (std::chrono::steady_clock::now() < until && (!saver || saver->running())) {
            found = windowsNamed(name);
            if (found.size() >= count) break;
            std::this_thread::sleep_for(100ms);
        }
        return found;
    }

    void startSaver(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {"/usr/bin/wine", saverScr.string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        saver = std::make_unique<ChildProcess>(argv, env());
        ASSERT_TRUE(saver->started());
    }

    // Runs /s and waits until its window covers the screen with the picture. The paper and
    // grain must cover it within 5 s of the window's appearing; the figures of the first
    // composition come within a few seconds more.
    void startFullScreenShow() {
        startSaver({"/s"});
        ASSERT_FALSE(waitForWindows("Orvane", 1).empty())
            << "no window; status " << saver->wait(0s).value_or(-1) << ": " << saver->errors();
        const auto appeared = std::chrono::steady_clock::now();
        bool covered = false;
        testing::InkSurvey picture;
        while (std::chrono::steady_clock::now() < appeared + 30s && saver->running()) {
            const testing::Picture screen = testing::grab(x, DefaultRootWindow(x));
            picture = testing::survey(screen);
            if (!covered && picture.uninked < 0.02 && picture.grainy > 0.2) {
                covered = true;
                EXPECT_LT(std::chrono::steady_clock::now() - appeared, 5s)
                    << "the screen took longer than 5 s to cover";
            }
            if (covered && picture.inksShown(0.01) >= 3) {
                writePng(screen, scratch("screenshot-s.png"));
                return;
            }
            std::this_thread::sleep_for(200ms);
        }
        FAIL() << "no picture: uninked " << picture.uninked << ", grainy " << picture.grainy
               << ", inks " << picture.inksShown(0.01) << "; " << saver->errors();
    }

    void expectEndsWithZero() {
        const auto status = saver->wait(60s);
        ASSERT_TRUE(status.has_value()) << "still running";
        EXPECT_EQ(*status, 0) << saver->errors();
    }

    std::unique_ptr<testing::Xvfb> server;
    Display* x = nullptr;
    std::unique_ptr<ChildProcess> saver;
};

TEST_F(WineSaver, FullScreenEndsOnAKey) {
    startServer();
    ASSERT_NO_FATAL_FAILURE(startFullScreenShow());
    xdotool({"key", "space"});
    expectEndsWithZero();
}

TEST_F(WineSaver, FullScreenEndsOnAClick) {
    startServer();
    ASSERT_NO_FATAL_FAILURE(startFullScreenShow());
    xdotool({"click", "1"});
    expectEndsWithZero();
}

TEST_F(WineSaver, FullScreenIgnoresATinyMoveAndEndsOnARealOne) {
    startServer();
    ASSERT_NO_FATAL_FAILURE(startFullScreenShow());
    xdotool({"mousemove", "102", "101"});
    std::this_thread::sleep_for(300ms);
    xdotool({"mousemove", "103", "103"});
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(saver->running()) << "ended on a move of 3 pixels";
    xdotool({"mousemove", "300", "250"});
    expectEndsWithZero();
}

// Per-monitor DPI awareness: at 192 dpi the scene is built at backing scale 2, in points half
// the window's pixels, and still covers the screen.
TEST_F(WineSaver, AtTwiceTheDpiTheSceneHasScale2) {
    startServer();
    const std::string desktop = "HKCU\\Control Panel\\Desktop";
    auto reg = [&](std::vector<std::string> argv) {
        argv.insert(argv.begin(), {"/usr/bin/wine", "reg"});
        testing::runToEnd(argv, env());
        // Read when Wine's server starts again.
        testing::runToEnd({"/usr/bin/wineserver", "-w"}, env());
    };
    reg({"add", desktop, "/v", "LogPixels", "/t", "REG_DWORD", "/d", "192", "/f"});
    struct Restore {
        std::function<void()> undo;
        ~Restore() { undo(); }
    } restore{[&] {
        saver.reset();
        testing::runToEnd({"/usr/bin/wineserver", "-k"}, env());
        reg({"delete", desktop, "/v", "LogPixels", "/f"});
    }};
    ASSERT_NO_FATAL_FAILURE(startFullScreenShow());
    xdotool({"key", "space"});
    expectEndsWithZero();
    EXPECT_NE(saver->errors().find("Orvane: window 800x600 at 0,0, scale 2,"), std::string::npos)
        << saver->errors();
}

// Two screens of different sizes: Xvfb places both at 0,0, and two of one size would be one
// mirrored monitor to Windows.
TEST_F(WineSaver, TwoScreensGetTwoWindowsWithTheirOwnSeeds) {
    startServer({"640x480x24"});
    startSaver({"/s"});
    const auto windows = waitForWindows("Orvane", 2);
    EXPECT_EQ(windows.size(), 2u) << saver->errors();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(windowsNamed("Orvane").size(), 2u);
    xdotool({"key", "space"});
    expectEndsWithZero();
    // Each window says what it shows on the debugger output.
    const std::string log = saver->errors();
    const std::regex line(
        "Orvane: window ([0-9]+)x([0-9]+) at [-0-9]+,[-0-9]+, scale [0-9.]+, "
        "seed (0x[0-9a-f]+)");
    std::set<std::string> seeds, sizes;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator();
         ++it) {
        sizes.insert((*it)[1].str() + "x" + (*it)[2].str());
        seeds.insert((*it)[3]);
    }
    EXPECT_EQ(sizes, (std::set<std::string>{"800x600", "640x480"})) << log;
    EXPECT_EQ(seeds.size(), 2u) << log;
}

TEST_F(WineSaver, PreviewRunsUntilItsParentWindowCloses) {
    startServer();
    // The helper is the Screen Saver Settings' stand-in; its status says what it saw.
    ChildProcess parent({"/usr/bin/wine", previewParent.string(), dosPath(saverScr)}, env());
    const auto status = parent.wait(wineStart + 60s);
    ASSERT_TRUE(status.has_value()) << "the preview's parent never finished";
    EXPECT_EQ(*status, 0) << "3: ended early, 4: no child window, 5: outlived its parent, "
                             "6: ended with an error; "
                          << parent.errors();
}

TEST_F(WineSaver, SettingsDialogStoresTheCapOrCancels) {
    startServer();
    auto registryCap = [&] {
        return registryValue("HKCU\\Software\\Orvane", "MaxFramesPerSecond");
    };
    testing::runToEnd({"/usr/bin/wine", "reg", "delete", "HKCU\\Software\\Orvane", "/f"}, env());

    // /c, a cap typed in, OK.
    startSaver({"/c"});
    auto dialog = waitForWindows("Orvane Settings", 1);
    ASSERT_EQ(dialog.size(), 1u) << saver->errors();
    xdotool({"windowfocus", std::to_string(dialog[0])});
    xdotool({"type", "--delay", "50", "24"});
    xdotool({"key", "Return"});
    expectEndsWithZero();
    EXPECT_EQ(registryCap(), "0x18");

    // No argument is the same dialog; Escape leaves the cap as it was.
    startSaver({});
    dialog = waitForWindows("Orvane Settings", 1);
    ASSERT_EQ(dialog.size(), 1u) << saver->errors();
    xdotool({"windowfocus", std::to_string(dialog[0])});
    xdotool({"type", "--delay", "50", "5"});
    xdotool({"key", "Escape"});
    expectEndsWithZero();
    EXPECT_EQ(registryCap(), "0x18");
}

TEST_F(WineSaver, BadArgumentsGetOneDebuggerLineAndStatus2) {
    startServer();
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"/x"}, {"/p"}, {"/p", "zero"}, {"/s", "1"}}) {
        startSaver(arguments);
        const auto status = saver->wait(wineStart);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, 2) << arguments[0];
        EXPECT_NE(saver->errors().find("OutputDebugStringA \"Orvane: "), std::string::npos)
            << saver->errors();
        EXPECT_TRUE(windowsNamed("Orvane").empty());
    }
}

}  // namespace
}  // namespace orvane
