#include "host/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/media_clock.h"
#include "host/host_error.h"
#include "host/orvane_saver_view.h"
#include "host/show_driver.h"
#include "host/stop_signal.h"
#include "host/system_random.h"

namespace orvane {

namespace {

// Full screen: motion smaller than this many points is a jitter or a warp, not the user.
constexpr double realMotionPoints = 8;
// Full screen: input right after the window opens is the window system settling.
constexpr double inputGraceSeconds = 0.5;

class SdlPlatform final : public SaverPlatform {
  public:
    SdlPlatform(SDL_Window* window, std::optional<std::uint64_t> firstSeed)
        : window_(window), firstSeed_(firstSeed) {}

    Size bounds() const override { return bounds_; }
    void setFrameSize(Size size) override { bounds_ = size; }
    std::optional<double> windowScale() const override {
        int points = 0, pixels = 0, h = 0;
        SDL_GetWindowSize(window_, &points, &h);
        SDL_GetWindowSizeInPixels(window_, &pixels, &h);
        if (points <= 0 || pixels <= 0) return std::nullopt;
        return double(pixels) / double(points);
    }
    // The view always has its window.
    std::optional<double> mainScreenScale() const override { return std::nullopt; }
    bool isPreview() const override { return false; }
    std::uint64_t randomSeed() override {
        if (firstSeed_) return std::exchange(firstSeed_, std::nullopt).value();
        return systemRandomSeed();
    }
    double mediaTime() const override { return orvane::mediaTime(); }
    void exit(int status) override { exitStatus = status; }

    std::optional<int> exitStatus;

  private:
    SDL_Window* window_;
    std::optional<std::uint64_t> firstSeed_;
    Size bounds_;
};

Size windowPoints(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {double(w), double(h)};
}

struct SdlSession {
    SdlSession() {
        // Let the monitor sleep: SDL would otherwise hold the system screen saver off.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        // SIGTERM and SIGINT are ours (the stop notification).
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The window surface in system memory, never through OpenGL.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#if !defined(__APPLE__)
        // Pick the window system the environment names. Left to itself SDL tries them all,
        // prints the failures, and settles for its invisible offscreen driver.
        const char* chosen = std::getenv("SDL_VIDEODRIVER");
        const bool x11 = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
        const bool wayland = std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY");
        if (!chosen || !*chosen) {
            if (!x11 && !wayland)
                throw HostUnavailable(
                    "cannot open a window: no display (DISPLAY is not set); "
                    "'orvane render' writes the show to files instead");
            SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "wayland");
        }
#endif
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            throw HostUnavailable(std::string("cannot open a window: ") + SDL_GetError() +
                                  " (is DISPLAY right?)");
    }
    ~SdlSession() { SDL_Quit(); }
};

void present(SDL_Window* window, const Frame& frame, std::span<const PixelRect> rects) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) throw std::runtime_error(std::string("window surface: ") + SDL_GetError());
    std::vector<SDL_Rect> updates;
    updates.reserve(rects.size());
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (const PixelRect& r : rects) {
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min({r.x + r.width, frame.width(), surface->w});
        const int y1 = std::min({r.y + r.height, frame.height(), surface->h});
        if (x1 <= x0 || y1 <= y0) continue;
        const auto* from = reinterpret_cast<const std::uint8_t*>(frame.data()) +
                           std::size_t(y0) * frame.strideBytes() + std::size_t(x0) * 4;
        auto* to = static_cast<std::uint8_t*>(surface->pixels) + std::size_t(y0) * surface->pitch +
                   std::size_t(x0) * surface->format->BytesPerPixel;
        // Same layout (XRGB/ARGB 8888) on every common window system: a plain copy.
        SDL_ConvertPixels(x1 - x0, y1 - y0, SDL_PIXELFORMAT_ARGB8888, from, frame.strideBytes(),
                          surface->format->format, to, surface->pitch);
        updates.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!updates.empty()) SDL_UpdateWindowSurfaceRects(window, updates.data(), int(updates.size()));
}

}  // namespace

int runWindow(const WindowOptions& options) {
    catchStopSignals();
    SdlSession session;

    Size size = options.size.value_or(defaultWindowSize);
    // Full screen starts at the screen's size: without a window manager to enlarge it, a
    // smaller window would stay small while SDL takes it for the whole screen.
    SDL_DisplayMode desktop{};
    if (options.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0)
        size = {double(desktop.w), double(desktop.h)};
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window =
        SDL_CreateWindow("Orvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         int(std::ceil(size.width)), int(std::ceil(size.height)), flags);
    if (!window) throw HostUnavailable(std::string("cannot open a window: ") + SDL_GetError());
    struct WindowCloser {
        SDL_Window* w;
        ~WindowCloser() { SDL_DestroyWindow(w); }
    } closer{window};
    if (options.fullscreen) SDL_ShowCursor(SDL_DISABLE);

    // Frames at the display's refresh rate while something moves.
    SDL_DisplayMode mode{};
    int refresh = 60;
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate >= 24)
        refresh = mode.refresh_rate;

    SdlPlatform platform(window, options.firstSeed);
    OrvaneSaverView view(platform);
    view.setFrameSize(windowPoints(window));
    view.startAnimation();
    ShowDriver driver(view, 1.0 / refresh);
    const auto show = [window](const Frame& frame, std::span<const PixelRect> rects) {
        present(window, frame, rects);
    };

    const double openedAt = mediaTime();
    std::optional<SDL_Point> firstMousePosition;
    auto isUserInput = [&](const SDL_Event& e) {
        if (mediaTime() - openedAt < inputGraceSeconds) return false;
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEWHEEL:
                return true;
            case SDL_MOUSEMOTION: {
                if (!firstMousePosition) firstMousePosition = SDL_Point{e.motion.x, e.motion.y};
                const double dx = e.motion.x - firstMousePosition->x;
                const double dy = e.motion.y - firstMousePosition->y;
                return std::hypot(dx, dy) > realMotionPoints;
            }
            default:
                return false;
        }
    };
    auto handle = [&](const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                view.screenSaverWillStop();
                return;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_q)
                    view.screenSaverWillStop();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        view.setFrameSize(windowPoints(window));
                        driver.presentAll();
                        break;
                    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                        view.viewDidChangeBackingProperties();
                        driver.presentAll();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        driver.presentAll();
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
        if (options.fullscreen && isUserInput(e)) view.screenSaverWillStop();
    };

    while (!platform.exitStatus) {
        if (stopRequested()) {
            view.screenSaverWillStop();
            break;
        }
        const double wake = driver.step(mediaTime(), show);
        // Sleep until the next frame or redraw, or an event; never past one frame, so a stop
        // signal is seen within 1/15 s even if the wait is not interrupted.
        const double wait =
            std::clamp(wake - mediaTime(), 0.0, OrvaneSaverView::animationTimeInterval);
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, int(std::ceil(wait * 1000)))) {
            handle(event);
            while (!platform.exitStatus && SDL_PollEvent(&event)) handle(event);
        }
    }
    return platform.exitStatus.value_or(0);
}

}  // namespace orvane
