// The X11 hosts' tests share this: a private X server, the command run as a child against
// it, and ways of looking at what it drew.
#pragma once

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
#include <vector>

#include "child_process.h"
#include "deadlines.h"
#include "foundation/ink.h"
#include "xvfb.h"

namespace orvane {
namespace x11_tests {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::InkSurvey;

inline std::string hex(unsigned long id) {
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

    int xdotool(std::vector<std::string> args) const {
        args.insert(args.begin(), "/usr/bin/xdotool");
        return testing::runToEnd(args, environment()).status;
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

    // The top-level window of this size (of any, when 0) the child opened, once it is viewable;
    // 0 if none came within 15 s.
    Window waitForOwnWindow(ChildProcess& child, int width = 0, int height = 0) {
        for (int tries = 0; tries < 150 && child.running(); ++tries) {
            Window root, parent, *children = nullptr, found = 0;
            unsigned count = 0;
            if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
                for (unsigned i = 0; i < count; ++i) {
                    XWindowAttributes a{};
                    if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable &&
                        (width == 0 || a.width == width) && (height == 0 || a.height == height))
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
inline std::size_t pixelsOff(const testing::Picture& got, const testing::Picture& want,
                             int tolerance) {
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

}  // namespace x11_tests
}  // namespace orvane
