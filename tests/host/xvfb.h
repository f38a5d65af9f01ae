// A private X server for one test: Xvfb on a display number it picks itself (-displayfd),
// so tests running in parallel never meet, and stopped when the test ends.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/ink.h"

extern char** environ;

namespace orvane::testing {

class Xvfb {
  public:
    // `depth`: the screen's default visual, TrueColor at 15, 16, 24 or 30, PseudoColor at 8.
    // `moreScreens` ("WxHxD" each): further screens, joined to the first by Xinerama. Xvfb
    // puts every one at 0,0, so screens of one size look like mirrored monitors.
    Xvfb(int width, int height, int depth = 24, const std::vector<std::string>& moreScreens = {}) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const std::string screen =
            std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
        std::vector<std::string> arguments = {"Xvfb", "-displayfd", fd,  "-nolisten",
                                              "tcp",  "-screen",    "0", screen};
        for (std::size_t i = 0; i < moreScreens.size(); ++i)
            arguments.insert(arguments.end(), {"-screen", std::to_string(i + 1), moreScreens[i]});
        if (!moreScreens.empty()) arguments.push_back("+xinerama");
        std::vector<char*> argv;
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        // The server writes its display number once it accepts connections.
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        while (pid_ > 0 && poll(&ready, 1, 20000) == 1) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
        if (!display_.empty()) connection_ = XOpenDisplay(display_.c_str());
    }
    ~Xvfb() {
        if (connection_) XCloseDisplay(connection_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // Empty when the server could not start.
    const std::string& display() const { return display_; }
    // The server's process, to stop and continue it (SIGSTOP, SIGCONT).
    pid_t pid() const { return pid_; }
    Display* connection() const { return connection_; }

    static bool installed() {
        for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
            if (access((std::string(dir) + "Xvfb").c_str(), X_OK) == 0) return true;
        return false;
    }

  private:
    pid_t pid_ = -1;
    std::string display_;
    Display* connection_ = nullptr;
};

// The pixels of a window as 0xRRGGBB, row by row, each channel widened to 8 bits from however
// many the window's TrueColor visual has.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

inline Picture grab(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return {};
    XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width),
                              unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image) return {};
    Picture picture{attributes.width, attributes.height, {}};
    picture.pixels.reserve(std::size_t(picture.width) * picture.height);
    auto widened = [](unsigned long pixel, unsigned long mask) {
        if (mask == 0) return 0u;
        int shift = 0;
        while (!(mask >> shift & 1)) ++shift;
        const unsigned long top = mask >> shift;
        return unsigned(((pixel & mask) >> shift) * 255 + top / 2) / unsigned(top);
    };
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            picture.pixels.push_back(widened(p, image->red_mask) << 16 |
                                     widened(p, image->green_mask) << 8 |
                                     widened(p, image->blue_mask));
        }
    XDestroyImage(image);
    return picture;
}

// What a picture shows, measured by ink: how much of it is near each ink's colour, and how
// much of the inked area varies from pixel to pixel the way the grain makes it.
struct InkSurvey {
    std::array<double, 5> share{};  // of all pixels, per ink
    double grainy = 0;              // of horizontally adjacent same-ink pairs, those not equal
    double uninked = 0;             // near no ink at all

    int inksShown(double atLeast) const {
        int n = 0;
        for (double s : share) n += s >= atLeast;
        return n;
    }
};

inline InkSurvey survey(const Picture& picture) {
    std::array<std::array<int, 3>, 5> inks{};
    for (Ink ink : allInks) {
        const Color& c = colorOf(ink);
        inks[rawValue(ink)] = {int(std::lround(c.red * 255)), int(std::lround(c.green * 255)),
                               int(std::lround(c.blue * 255))};
    }
    // The grain shifts an ink by a few levels; antialiased edges blend two inks.
    auto classify = [&](std::uint32_t p) {
        const int rgb[3] = {int(p >> 16 & 0xff), int(p >> 8 & 0xff), int(p & 0xff)};
        for (int i = 0; i < 5; ++i) {
            int far = 0;
            for (int k = 0; k < 3; ++k) far = std::max(far, std::abs(rgb[k] - inks[i][k]));
            if (far <= 40) return i;
        }
        return -1;
    };
    InkSurvey result;
    if (picture.pixels.empty()) return result;
    std::int64_t pairs = 0, differing = 0;
    std::array<std::int64_t, 5> counts{};
    std::int64_t none = 0;
    for (int y = 0; y < picture.height; ++y) {
        int previousInk = -2;
        std::uint32_t previous = 0;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.at(x, y);
            const int ink = classify(p);
            if (ink < 0) {
                ++none;
            } else {
                ++counts[ink];
                if (ink == previousInk) {
                    ++pairs;
                    differing += p != previous;
                }
            }
            previousInk = ink;
            previous = p;
        }
    }
    const double total = double(picture.pixels.size());
    for (int i = 0; i < 5; ++i) result.share[i] = double(counts[i]) / total;
    result.uninked = double(none) / total;
    result.grainy = pairs ? double(differing) / double(pairs) : 0;
    return result;
}

}  // namespace orvane::testing
