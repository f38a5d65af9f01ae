#include "host/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/error.h"
#include "foundation/media_clock.h"
#include "host/frame_rate_cap.h"
#include "host/orvane_saver_view.h"
#include "host/power_source.h"
#include "host/presenter.h"
#include "host/screen_saver_input.h"
#include "host/show_driver.h"
#include "host/show_host.h"
#include "host/stop_signal.h"
#include "host/system_random.h"

namespace orvane {

namespace {

Size windowPoints(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {double(w), double(h)};
}

struct SdlSession {
    SdlSession() {
        // A hint SDL_SetHint refuses is one the user's environment sets; theirs wins.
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
                throw Unavailable(
                    "cannot open a window: no display (DISPLAY is not set); "
                    "'orvane render' writes the show to files instead");
            SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 ? "x11" : "wayland");
        }
#endif
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            throw Unavailable(std::string("cannot open a window: ") + SDL_GetError() +
                              " (is DISPLAY right?)");
    }
    // After a stop the window is left to the system (see runWindow); SDL_Quit would close it.
    ~SdlSession() {
        if (!stopRequested()) SDL_Quit();
    }
};

// The view's platform and the show's host over one SDL window.
class SdlHost final : public SaverPlatform, public ShowHost {
  public:
    SdlHost(SDL_Window* window, const WindowOptions& options)
        : window_(window),
          fullscreen_(options.fullscreen),
          firstSeed_(options.firstSeed),
          openedAt_(orvane::mediaTime()) {}

    // SaverPlatform.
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
    void exit(int status) override { exitStatus_ = status; }

    // ShowHost.
    double mediaTime() const override { return orvane::mediaTime(); }
    void present(const Frame& frame, std::span<const PixelRect> rects) override;
    void waitUntil(double deadline, ShowDriver& show) override {
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, millisecondsUntil(deadline, mediaTime()))) return;
        handle(event, show);
        while (!exitStatus_ && SDL_PollEvent(&event)) handle(event, show);
    }
    std::optional<int> exitStatus() const override { return exitStatus_; }

    // Presenter::FrameMemory: the window surface itself when it has the frame's size and
    // layout (32-bit ARGB or XRGB in native order, as on every common window system), so a
    // frame is drawn where SDL puts it on the screen: no second frame to clear and fill, no
    // copy at each present (at 16384 x 16384, a GiB and most of a second each). Otherwise a
    // frame of our own, copied at each present.
    Frame frameMemory(PixelSize size) {
        drawnSurface_ = nullptr;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) throwSdlError("surface");
        surfaceReplaced_ = false;
        const Uint32 format = surface->format->format;
        if (surface->w == size.width && surface->h == size.height && !SDL_MUSTLOCK(surface) &&
            (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) &&
            surface->pitch % 4 == 0) {
            drawnSurface_ = surface;
            return Frame::over(static_cast<std::uint32_t*>(surface->pixels), size.width,
                               size.height, surface->pitch);
        }
        return Frame(size.width, size.height);
    }

  private:
    void handle(const SDL_Event& e, ShowDriver& show);
    bool isUserInput(const SDL_Event& e);
    [[noreturn]] static void throwSdlError(const std::string& what) {
        throw Error("window " + what + ": " + SDL_GetError());
    }

    SDL_Window* window_;
    bool fullscreen_;
    std::optional<std::uint64_t> firstSeed_;
    double openedAt_;
    std::optional<SDL_Point> firstMousePosition_;
    Size bounds_;
    std::optional<int> exitStatus_;
    SDL_Surface* drawnSurface_ = nullptr;  // the window surface the frame is drawn in, if any
    // A resize made SDL drop the window surface; it frees the old one (the frame drawn in it)
    // when asked for the surface again, which only frameMemory does.
    bool surfaceReplaced_ = false;
};

void SdlHost::present(const Frame& frame, std::span<const PixelRect> rects) {
    const bool drawnInPlace = drawnSurface_ && frame.data() == drawnSurface_->pixels;
    // The presenter asks for the new surface before its next frame, the window's size having
    // changed; nothing in the old one is worth showing.
    if (drawnInPlace && surfaceReplaced_) return;
    SDL_Surface* surface = drawnInPlace ? drawnSurface_ : SDL_GetWindowSurface(window_);
    if (!surface) throwSdlError("surface");
    std::vector<SDL_Rect> updates;
    updates.reserve(rects.size());
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) throwSdlError("surface lock");
    for (const PixelRect& r : rects) {
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min({r.x + r.width, frame.width(), surface->w});
        const int y1 = std::min({r.y + r.height, frame.height(), surface->h});
        if (x1 <= x0 || y1 <= y0) continue;
        updates.push_back({x0, y0, x1 - x0, y1 - y0});
        if (drawnInPlace) continue;
        // A huge window's frame takes the better part of a second to copy: in bands, so a
        // stop signal does not wait for it (nothing is worth uploading then).
        const int band =
            int(std::clamp<std::int64_t>(Presenter::stopCheckPixels / (x1 - x0), 1, y1 - y0));
        for (int y = y0; y < y1; y += band) {
            if (stopRequested()) {
                if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
                return;
            }
            const int rows = std::min(band, y1 - y);
            const auto* from = reinterpret_cast<const std::uint8_t*>(frame.data()) +
                               std::size_t(y) * frame.strideBytes() + std::size_t(x0) * 4;
            auto* to = static_cast<std::uint8_t*>(surface->pixels) +
                       std::size_t(y) * surface->pitch +
                       std::size_t(x0) * surface->format->BytesPerPixel;
            // Same layout (XRGB/ARGB 8888) on every common window system: a plain copy.
            if (SDL_ConvertPixels(x1 - x0, rows, SDL_PIXELFORMAT_ARGB8888, from,
                                  frame.strideBytes(), surface->format->format, to,
                                  surface->pitch) != 0) {
                if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
                throwSdlError("pixel copy");
            }
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!updates.empty() &&
        SDL_UpdateWindowSurfaceRects(window_, updates.data(), int(updates.size())) != 0)
        throwSdlError("update");
}

bool SdlHost::isUserInput(const SDL_Event& e) {
    if (mediaTime() - openedAt_ < inputGraceSeconds) return false;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEWHEEL:
            return true;
        case SDL_MOUSEMOTION: {
            if (!firstMousePosition_) firstMousePosition_ = SDL_Point{e.motion.x, e.motion.y};
            const double dx = e.motion.x - firstMousePosition_->x;
            const double dy = e.motion.y - firstMousePosition_->y;
            return std::hypot(dx, dy) > realMotionPixels;
        }
        default:
            return false;
    }
}

void SdlHost::handle(const SDL_Event& e, ShowDriver& show) {
    switch (e.type) {
        case SDL_QUIT:
            show.stop();
            return;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_q) show.stop();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    surfaceReplaced_ = true;
                    show.resized(windowPoints(window_));
                    break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    show.backingChanged();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    show.exposed();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    if (fullscreen_ && isUserInput(e)) show.stop();
}

}  // namespace

int runWindow(const WindowOptions& options) {
    catchStopSignals();
    // SDL's X11 calls wait for a server that stopped answering, whatever the signals say.
    endWithinAfterStop(saverStopGraceSeconds);
    if (stopRequested()) return 0;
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
    if (!window) throw Unavailable(std::string("cannot open a window: ") + SDL_GetError());
    // After a stop the process only has to go. Closing the window would have the server let
    // go of its shared surface and then free it page by page (a GiB at 16384 x 16384), longer
    // than a stop may take on a busy machine; the server drops both when the connection closes.
    struct WindowCloser {
        SDL_Window* w;
        ~WindowCloser() {
            if (!stopRequested()) SDL_DestroyWindow(w);
        }
    } closer{window};
    // A cursor that stays visible is a blemish, not a reason to refuse the show.
    if (options.fullscreen && SDL_ShowCursor(SDL_DISABLE) < 0)
        SDL_LogWarn(SDL_LOG_CATEGORY_VIDEO, "cannot hide the cursor: %s", SDL_GetError());

    // Frames at the display's refresh rate while something moves, or fewer when capped.
    SDL_DisplayMode mode{};
    std::optional<double> refresh;
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate >= 24)
        refresh = mode.refresh_rate;

    SdlHost host(window, options);
    OrvaneSaverView view(host);
    view.setFrameSize(windowPoints(window));
    view.startAnimation();
    // --max-fps fixes the cap; without it the default follows the power source.
    PowerAwareDrawInterval interval(
        options.maxFramesPerSecond
            ? std::optional<double>(drawIntervalFor(options.maxFramesPerSecond, refresh))
            : std::nullopt,
        refresh);
    ShowDriver driver(view, [&interval](double now) { return interval.at(now); });
    driver.drawInto([&host](PixelSize size) { return host.frameMemory(size); });
    return driver.run(host);
}

}  // namespace orvane
