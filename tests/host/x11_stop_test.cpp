// A screen saver that does not stop covers the user's screen. The hack and the desktop window
// end with status 0 within a second of SIGTERM (longer in instrumented builds, deadlines.h)
// whenever it comes: at any moment of the hack's start-up (from its launcher's first
// instruction on), while its X server does not answer, and while a window as large as allowed
// draws its first frames.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "x11_hosts_fixture.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;

class StoppingHosts : public x11_tests::X11Hosts {
  protected:
    // Sends SIGTERM; the status once the child has ended, none if it outlived the deadline.
    static std::optional<int> statusAfterSigterm(ChildProcess& child) {
        child.signal(SIGTERM);
        return child.wait(testing::promisedSecond);
    }

    // Whether the window shows something other than the server's black background there.
    bool paintedAt(Window window, int px, int py) const {
        const testing::Picture picture = testing::grab(x, window);
        return !picture.pixels.empty() && picture.at(px, py) != 0;
    }
};

// Whether the child's stderr came to hold `text` within `limit`.
bool waitForText(ChildProcess& child, const std::string& text, std::chrono::seconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until && child.running()) {
        if (child.errors().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(20us);
    }
    return false;
}

// Whether SIGTERM and SIGINT are held back or caught in the process, as its /proc status
// says: neither left to its default action, which ends it, nor ignored, which loses them.
bool stopSignalsTaken(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    unsigned long long taken = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigBlk:", 0) == 0 || line.rfind("SigCgt:", 0) == 0)
            taken |= std::stoull(line.substr(7), nullptr, 16);
    const auto bit = [](int signal) { return 1ull << (signal - 1); };
    return (taken & bit(SIGTERM)) && (taken & bit(SIGINT));
}

TEST_F(StoppingHosts, HackEndsWithStatusZeroOnSigtermAtEveryMomentOfItsStartUp) {
    // The moments are counted from when the program's own code begins, as the dynamic loader
    // reports it (LD_DEBUG=files): after the program's preinit functions it calls each
    // library's initialiser. A signal sent earlier meets the loader still mapping libraries,
    // which the command alone cannot catch (its launcher holds it then: the next test). Dense
    // in the first millisecond, where the handlers were once not yet installed, then through
    // the connection to the server and the first frames.
    std::vector<std::chrono::microseconds> moments;
    for (int k = 0; k <= 10; ++k) moments.push_back(k * 100us);
    for (const int ms : {2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512})
        moments.push_back(std::chrono::milliseconds(ms));
    auto env = environment();
    env["LD_DEBUG"] = "files";
    // Started as usual, and by a launcher that ignores SIGTERM (its children inherit that):
    // a stop that came before the handlers then was not fatal but lost, and the hack drew on
    // until a second one.
    for (const bool launcherIgnoresSigterm : {false, true}) {
        for (const auto moment : moments) {
            SCOPED_TRACE(std::string(launcherIgnoresSigterm ? "launcher ignores SIGTERM, " : "") +
                         "SIGTERM " + std::to_string(moment.count()) + " us into the program");
            std::optional<ChildProcess> hack;
            {
                struct sigaction ignore {
                }, before{};
                ignore.sa_handler = launcherIgnoresSigterm ? SIG_IGN : SIG_DFL;
                sigaction(SIGTERM, &ignore, &before);
                hack.emplace(std::vector<std::string>{ORVANE_BINARY, "-root"}, env);
                sigaction(SIGTERM, &before, nullptr);
            }
            ASSERT_TRUE(hack->started());
            if (!waitForText(*hack, "calling init:", 10s)) {
                if (hack->running()) GTEST_SKIP() << "the dynamic loader does not report";
                FAIL() << "ended before its libraries were initialised: " << hack->errors();
            }
            ASSERT_TRUE(stopSignalsTaken(hack->pid())) << "a stop would be fatal or lost now";
            std::this_thread::sleep_for(moment);
            const auto status = statusAfterSigterm(*hack);
            ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
            EXPECT_EQ(*status, 0);
        }
    }
}

TEST_F(StoppingHosts, HackStartedByItsLauncherEndsWithStatusZeroOnSigtermFromItsFirstInstruction) {
    // XScreenSaver starts the launcher (app/launcher/), which holds the stop signals at its
    // first instruction and then runs the command, whose dynamic loader spends milliseconds
    // before the command's own code holds them. Counted from when the signals are first seen
    // held (a signal sent before a program's first instruction meets the kernel finishing its
    // exec and ends it, whatever the program), 40 moments from 0 to 30 ms, densest early:
    // through the launcher's start-up, the loader, the connection to the server.
    std::vector<std::chrono::microseconds> moments;
    for (int k = 0; k < 40; ++k) moments.push_back(std::chrono::microseconds(19 * k * k));
    for (const auto moment : moments) {
        SCOPED_TRACE("SIGTERM " + std::to_string(moment.count()) + " us into the launcher");
        ChildProcess hack({ORVANE_LAUNCHER, "-root"}, environment());
        ASSERT_TRUE(hack.started());
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!stopSignalsTaken(hack.pid()) && hack.running() &&
               std::chrono::steady_clock::now() < until) {
        }
        ASSERT_TRUE(stopSignalsTaken(hack.pid())) << "never held the signals: " << hack.errors();
        if (moment.count() > 0) std::this_thread::sleep_for(moment);
        const auto status = statusAfterSigterm(hack);
        ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
        EXPECT_EQ(*status, 0) << hack.errors();
    }
    // Where the command alone was vulnerable: as its loader maps the first of its libraries
    // (LD_DEBUG=files reports it), the stop is already held, and one sent then ends it with 0.
    auto env = environment();
    env["LD_DEBUG"] = "files";
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        ChildProcess hack({ORVANE_LAUNCHER, "-root"}, env);
        ASSERT_TRUE(hack.started());
        if (!waitForText(hack, "file=", 10s)) {
            if (hack.running()) GTEST_SKIP() << "the dynamic loader does not report";
            FAIL() << "ended before it loaded a library: " << hack.errors();
        }
        EXPECT_TRUE(stopSignalsTaken(hack.pid())) << "a stop would be fatal as libraries load";
        const auto status = statusAfterSigterm(hack);
        ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
        EXPECT_EQ(*status, 0);
    }
}

TEST_F(StoppingHosts, HackEndsOnSigtermWhileItsServerIsStopped) {
    ChildProcess hack({ORVANE_BINARY, "-root", "-seed", "3"}, environment());
    const Window root = DefaultRootWindow(x);
    for (int tries = 0; tries < 150 && hack.running() && !paintedAt(root, 320, 240); ++tries)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(paintedAt(root, 320, 240)) << hack.errors();
    std::this_thread::sleep_for(1500ms);  // into the opening wave, drawing every frame

    // The server continues however the test ends, or its teardown would wait for it.
    struct Continued {
        pid_t pid;
        ~Continued() { kill(pid, SIGCONT); }
    } continued{server->pid()};
    ASSERT_EQ(kill(server->pid(), SIGSTOP), 0);
    std::this_thread::sleep_for(300ms);  // the hack now waits for the server
    const auto status = statusAfterSigterm(hack);
    ASSERT_TRUE(status.has_value()) << "still waiting for its stopped server after SIGTERM";
    EXPECT_EQ(*status, 0) << hack.errors();
}

TEST_F(StoppingHosts, WindowAsLargeAsAllowedEndsOnSigtermWhileItDraws) {
    // 16384 x 16384 points at scale 1: a frame of 1 GiB, and as much again in the rasters of
    // its blocks once the show runs. Sent as the window appears and while its first frames
    // are drawn, rasterised and put. (Later the process holds so much memory that the system
    // alone takes most of a second to free it on a busy machine.)
    for (const auto after : {0ms, 250ms, 500ms, 1000ms, 1500ms}) {
        SCOPED_TRACE("SIGTERM " + std::to_string(after.count()) + " ms after the window showed");
        ChildProcess run({ORVANE_BINARY, "run", "--window", "16384x16384", "--seed", "3"},
                         environment());
        bool shown = false;
        for (int tries = 0; tries < 300 && run.running() && !shown; ++tries) {
            Window rootReturn, parent, *children = nullptr;
            unsigned count = 0;
            if (XQueryTree(x, DefaultRootWindow(x), &rootReturn, &parent, &children, &count)) {
                for (unsigned i = 0; i < count; ++i) {
                    XWindowAttributes a{};
                    shown |= XGetWindowAttributes(x, children[i], &a) &&
                             a.map_state == IsViewable && a.width == 16384;
                }
                if (children) XFree(children);
            }
            if (!shown) std::this_thread::sleep_for(50ms);
        }
        ASSERT_TRUE(shown) << run.errors();
        std::this_thread::sleep_for(after);
        ASSERT_TRUE(run.running()) << run.errors();
        const auto status = statusAfterSigterm(run);
        ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
        EXPECT_EQ(*status, 0) << run.errors();
    }
}

}  // namespace
}  // namespace orvane
