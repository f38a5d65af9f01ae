/*
 * Runs one saver window from creation to teardown and links Win32 messages to the view, the driver
 * and the shared session. The constructor opens the window, then builds the driver, which is given
 * frameMemory as its source of pixels to draw in; present copies the damaged parts of that bitmap
 * to the window, and WM_PAINT restores exposed parts from the same bitmap. Input, a closed window
 * and errors caught in the window procedure end up as state in SaverSession, which the windows of
 * a run share. With no bitmap in place, WM_PAINT falls back to the plain paper colour.
 */
#include "host/windows/saver_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/error.h"
#include "foundation/ink.h"
#include "host/frame_rate_cap.h"
#include "host/screen_saver_input.h"
#include "host/system_random.h"
#include "host/windows/debug_line.h"

namespace orvane::windows {

namespace {

constexpr const char* windowClass = "OrvaneSaverWindow";

COLORREF paperColour() {
    const Color& c = colorOf(Ink::paper);
    auto level = [](double v) { return BYTE(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return RGB(level(c.red), level(c.green), level(c.blue));
}

void registerClass(HINSTANCE instance, WNDPROC procedure) {
    // A class name can be registered only once per process, while several windows may be built.
    // The flag is set only after success.
    static bool registered = false;
    if (registered) return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = nullptr;  // none: a saver hides the cursor
    wc.hbrBackground = nullptr;
    wc.lpszClassName = windowClass;
    if (!RegisterClassExA(&wc))
        throw Unavailable("cannot register the window class (error " +
                          std::to_string(GetLastError()) + ")");
    registered = true;
}

// The monitor's refresh rate, when Windows tells a real one.
std::optional<double> refreshRate(HWND window) {
    HDC dc = GetDC(window);
    if (!dc) return std::nullopt;
    const int rate = GetDeviceCaps(dc, VREFRESH);
    ReleaseDC(window, dc);
    // Drivers may report 0 or 1 for the hardware's default rate, which is no real frequency; such
    // low values count as unknown.
    if (rate >= 24) return double(rate);
    return std::nullopt;
}

}  // namespace

void SaverSession::userActed() {
    if (!preview_) ended_ = true;
}

void SaverSession::cursorAt(POINT screen) {
    if (preview_) return;
    if (!firstCursor_) {
        firstCursor_ = screen;
        return;
    }
    // The reference is the first position seen and never moves, so slow drift adds up until it
    // passes the limit. Each axis is judged alone, and a distance equal to realMotionPixels does
    // not end the show.
    if (std::abs(screen.x - firstCursor_->x) > realMotionPixels ||
        std::abs(screen.y - firstCursor_->y) > realMotionPixels)
        ended_ = true;
}

SaverWindow::SaverWindow(SaverSession& session, RECT area, HWND parent,
                         std::optional<double> maxFramesPerSecond)
    : session_(session), view_(*this) {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    registerClass(instance, windowProcedure);
    const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
    const DWORD extended = parent ? 0 : WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    // Windows calls windowProcedure before this call returns, with `this` arriving through
    // WM_NCCREATE. driver_ is still empty then, so size messages sent during creation are skipped
    // and the size is set explicitly further down.
    window_ = CreateWindowExA(extended, windowClass, "Orvane", style, area.left, area.top,
                              area.right - area.left, area.bottom - area.top, parent, nullptr,
                              instance, this);
    if (!window_)
        throw Unavailable("cannot open a window (error " + std::to_string(GetLastError()) + ")");
    // The display's rate is known only once the window is on a monitor.
    driver_.emplace(view_, drawIntervalFor(maxFramesPerSecond, refreshRate(window_)));
    driver_->drawInto([this](PixelSize size) { return frameMemory(size); });
    view_.setFrameSize(clientPoints());
    view_.startAnimation();
    if (!parent) SetForegroundWindow(window_);
    char line[160];
    std::snprintf(line, sizeof line, "window %ldx%ld at %ld,%ld, scale %g, seed 0x%016llx",
                  area.right - area.left, area.bottom - area.top, area.left, area.top,
                  view_.backingScale(), static_cast<unsigned long long>(view_.seed().value_or(0)));
    debugLine(line);
}

SaverWindow::~SaverWindow() {
    if (window_) {
        // With the pointer cleared, the WM_DESTROY sent by DestroyWindow goes to DefWindowProcA
        // and not to handle, so tearing down a window neither touches a half-destroyed object nor
        // ends the session.
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    releaseBitmap();
}

std::optional<double> SaverWindow::windowScale() const {
    // Per-monitor aware (the manifest), so this is the window's monitor's.
    const UINT dpi = window_ ? GetDpiForWindow(window_) : 0;
    if (dpi == 0) return std::nullopt;
    return double(dpi) / USER_DEFAULT_SCREEN_DPI;
}

std::uint64_t SaverWindow::randomSeed() { return systemRandomSeed(); }

void SaverWindow::exit(int) { session_.end(); }

Size SaverWindow::clientPoints() const {
    RECT client{};
    GetClientRect(window_, &client);
    // At 144 DPI the scale is 144 / 96 = 1.5, so a client area 1920 pixels wide is 1280 points. An
    // unknown DPI counts as scale 1.
    const double scale = windowScale().value_or(1);
    return {double(client.right - client.left) / scale, double(client.bottom - client.top) / scale};
}

Frame SaverWindow::frameMemory(PixelSize size) {
    releaseBitmap();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.width;
    info.bmiHeader.biHeight = -size.height;  // top-down, as the frame's rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;  // B, G, R, X in memory: the frame's layout
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(window_);
    bitmap_ = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    memoryDc_ = bitmap_ ? CreateCompatibleDC(screen) : nullptr;
    ReleaseDC(window_, screen);
    if (!bitmap_ || !memoryDc_) {
        releaseBitmap();
        throw Unavailable("cannot make a " + std::to_string(size.width) + "x" +
                          std::to_string(size.height) + " bitmap (error " +
                          std::to_string(GetLastError()) + ")");
    }
    previousBitmap_ = SelectObject(memoryDc_, bitmap_);
    bitmapSize_ = size;
    // The pixels belong to the DIB, so the frame must not be drawn into after the next
    // releaseBitmap. At 4 bytes a pixel the rows need no padding: 1366 pixels make a stride of
    // 5464 bytes.
    return Frame::over(static_cast<std::uint32_t*>(bits), size.width, size.height, size.width * 4);
}

void SaverWindow::releaseBitmap() {
    // A bitmap must not be deleted while a DC holds it, so the original one is selected back
    // first. The null checks let this run on a half-built pair and more than once.
    if (memoryDc_) {
        SelectObject(memoryDc_, previousBitmap_);
        DeleteDC(memoryDc_);
        memoryDc_ = nullptr;
    }
    if (bitmap_) {
        DeleteObject(bitmap_);
        bitmap_ = nullptr;
    }
    bitmapSize_ = {};
}

void SaverWindow::present(const Frame& frame, std::span<const PixelRect> rects) {
    if (!memoryDc_ || frame.width() != bitmapSize_.width || frame.height() != bitmapSize_.height)
        return;
    GdiFlush();  // the compositor wrote the bits behind GDI's back
    HDC dc = GetDC(window_);
    if (!dc) return;
    for (const PixelRect& r : rects) {
        // Clips to the frame: x = -5 with width 20 becomes 0 to 15. A rectangle wholly outside
        // ends with x1 <= x0 or y1 <= y0 and is skipped.
        const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
        const int x1 = std::min(r.x + r.width, frame.width());
        const int y1 = std::min(r.y + r.height, frame.height());
        if (x1 > x0 && y1 > y0) BitBlt(dc, x0, y0, x1 - x0, y1 - y0, memoryDc_, x0, y0, SRCCOPY);
    }
    ReleaseDC(window_, dc);
}

void SaverWindow::paintPaper() {
    releaseBitmap();  // WM_PAINT then paints paper too
    if (!window_) return;
    HDC dc = GetDC(window_);
    if (!dc) return;
    RECT client{};
    GetClientRect(window_, &client);
    HBRUSH brush = CreateSolidBrush(paperColour());
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    ReleaseDC(window_, dc);
}

LRESULT CALLBACK SaverWindow::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<SaverWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<SaverWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Messages that precede WM_NCCREATE, and those after the destructor clears the pointer, have
    // no object to go to.
    if (!self) return DefWindowProcA(window, message, wParam, lParam);
    try {
        return self->handle(message, wParam, lParam);
    } catch (...) {
        self->session_.fail(std::current_exception());
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

LRESULT SaverWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // BeginPaint marks the damaged region as painted. Without it Windows would keep
            // producing WM_PAINT, and a loop that drains the queue would not run empty.
            HDC dc = BeginPaint(window_, &paint);
            if (memoryDc_) {
                const RECT& r = paint.rcPaint;
                BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memoryDc_, r.left,
                       r.top, SRCCOPY);
            } else {
                HBRUSH brush = CreateSolidBrush(paperColour());
                FillRect(dc, &paint.rcPaint, brush);
                DeleteObject(brush);
            }
            EndPaint(window_, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT covers every pixel
        case WM_SIZE:
            if (driver_) driver_->resized(clientPoints());
            return 0;
        case WM_DPICHANGED:
            if (driver_) driver_->backingChanged();
            return 0;
        case WM_SETCURSOR:
            if (!session_.preview()) {
                SetCursor(nullptr);
                return TRUE;
            }
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_XBUTTONDOWN:
        case WM_MOUSEWHEEL:
            session_.userActed();
            return 0;
        case WM_MOUSEMOVE: {
            // The message's own coordinates are relative to the window, so the screen position is
            // fetched instead; the session compares positions across windows.
            POINT screen{};
            GetCursorPos(&screen);
            session_.cursorAt(screen);
            return 0;
        }
        case WM_SYSCOMMAND:
            // Windows must not start the saver again over itself.
            if ((wParam & 0xfff0) == SC_SCREENSAVE) return 0;
            break;
        case WM_CLOSE:
            session_.end();
            return 0;
        // Clearing window_ keeps the destructor from destroying a handle that is already gone, and
        // makes paintPaper stop after releasing the bitmap.
        case WM_DESTROY:
            // The preview's parent closed, taking this child with it.
            window_ = nullptr;
            session_.end();
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window_, message, wParam, lParam);
}

}  // namespace orvane::windows
