// One window of the Windows screen saver: full screen over one monitor, or the preview inside
// the settings' window. Each has its own view, scene and seed, driven by its own ShowDriver;
// the compositor draws straight into the window's DIB section, and a redraw copies only the
// damaged rectangles to the screen.
#pragma once

#include <windows.h>

#include <exception>
#include <memory>
#include <optional>
#include <span>

#include "host/orvane_saver_view.h"
#include "host/saver_platform.h"
#include "host/show_driver.h"
#include "host/show_host.h"

namespace orvane::windows {

// What every window of one run shares: whether it has ended, and how the user's input is
// judged (the first tiny mouse moves after the start are ignored, as Windows savers do).
class SaverSession {
  public:
    explicit SaverSession(bool preview) : preview_(preview) {}
    bool preview() const { return preview_; }
    bool ended() const { return ended_; }
    void end() { ended_ = true; }
    // A key, a click or the wheel: ends a full-screen run.
    void userActed();
    // The cursor is at `screen` (virtual-screen pixels).
    void cursorAt(POINT screen);
    // An error inside a window's message handling, which must not unwind through Windows'
    // own frames: it ends the session and is rethrown by the loop.
    void fail(std::exception_ptr error) {
        failure_ = error;
        ended_ = true;
    }
    std::exception_ptr failure() const { return failure_; }
    // After the error is reported: the session goes on until the user or Windows ends it.
    void clearFailure() {
        failure_ = nullptr;
        ended_ = false;
    }

  private:
    bool preview_;
    bool ended_ = false;
    std::exception_ptr failure_;
    std::optional<POINT> firstCursor_;
};

class SaverWindow final : public SaverPlatform, public ShowSurface {
  public:
    // Covers `area` (virtual-screen pixels) as a topmost popup, or fills `parent`'s client
    // area as its child (the preview). Throws Unavailable when Windows refuses the window.
    SaverWindow(SaverSession& session, RECT area, HWND parent,
                std::optional<double> maxFramesPerSecond);
    ~SaverWindow() override;
    SaverWindow(const SaverWindow&) = delete;
    SaverWindow& operator=(const SaverWindow&) = delete;

    HWND handle() const { return window_; }
    // The driver's step at media time `now`; returns when it wants the next.
    double step(double now) { return driver_->step(now, *this); }
    // Shows the paper ink all over (after an error, instead of a broken picture).
    void paintPaper();

    // SaverPlatform.
    Size bounds() const override { return bounds_; }
    void setFrameSize(Size size) override { bounds_ = size; }
    std::optional<double> windowScale() const override;
    std::optional<double> mainScreenScale() const override { return std::nullopt; }
    bool isPreview() const override { return session_.preview(); }
    std::uint64_t randomSeed() override;
    void exit(int status) override;

    // ShowSurface.
    void present(const Frame& frame, std::span<const PixelRect> rects) override;

  private:
    static LRESULT CALLBACK windowProcedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    Size clientPoints() const;
    // The DIB section the compositor draws in, remade for each frame size.
    Frame frameMemory(PixelSize size);
    void releaseBitmap();

    SaverSession& session_;
    HWND window_ = nullptr;
    Size bounds_;
    OrvaneSaverView view_;
    std::optional<ShowDriver> driver_;  // once the window is open
    HDC memoryDc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previousBitmap_ = nullptr;
    PixelSize bitmapSize_;
};

}  // namespace orvane::windows
