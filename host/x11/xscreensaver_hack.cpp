#include "host/x11/xscreensaver_hack.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/error.h"
#include "foundation/media_clock.h"
#include "host/frame_rate_cap.h"
#include "host/orvane_saver_view.h"
#include "host/power_source.h"
#include "host/show_driver.h"
#include "host/show_host.h"
#include "host/stop_signal.h"
#include "host/system_random.h"
#include "host/x11/display_scale.h"
#include "host/x11/full_screen.h"
#include "host/x11/truecolor_format.h"
#include "host/x11/visual_choice.h"
#include "host/x11/window_geometry.h"

namespace orvane {

namespace {

// Xlib reports protocol errors through a process-wide handler; the hack only needs to know
// that one happened (a BadWindow means the window is gone).
int lastXError = 0;
extern "C" int recordXError(Display*, XErrorEvent* event) {
    lastXError = event->error_code;
    return 0;
}

std::string hexId(unsigned long id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

// Points per X pixel from the Xft.dpi resource desktops set for high-density screens;
// 1 when none is set.
double scaleFromResources(Display* display) {
    const char* resources = XResourceManagerString(display);
    if (!resources) return 1;
    XrmInitialize();
    XrmDatabase db = XrmGetStringDatabase(resources);
    if (!db) return 1;
    char* type = nullptr;
    XrmValue value{};
    double scale = 1;
    if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        const double dpi = std::atof(value.addr);
        if (std::isfinite(dpi) && dpi >= 96) scale = saneDisplayScale(dpi / 96, "Xft.dpi");
    }
    XrmDestroyDatabase(db);
    return scale;
}

// The image put on the window from: a shared-memory segment when the server can attach it (a
// local server), otherwise a client-side XImage. The presenter draws straight into its pixels
// (pixelsAsFrame), so a frame is never copied on its way to the server; at 3840 x 2160 that
// saves a 33 MB copy of the frame and the memory for it.
class WindowImage {
  public:
    WindowImage(Display* display, Visual* visual, int depth, int width, int height)
        : display_(display), width_(width), height_(height) {
        if (!(XShmQueryExtension(display) && attachShared(visual, depth))) {
            image_ = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, nullptr,
                                  unsigned(width), unsigned(height), 32, 0);
            if (!image_) throw Error("cannot create an X image");
            image_->data = static_cast<char*>(
                std::calloc(std::size_t(image_->bytes_per_line), std::size_t(height)));
            if (!image_->data) throw std::bad_alloc();
            // Our pixels are in native byte order; Xlib swaps for the server when it differs.
            image_->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
        }
        // The window's visual was checked (isDrawable) before any image was made.
        const std::optional<TrueColorFormat> format = formatOf(image_);
        if (!format) throw Error("the X image has a pixel layout orvane cannot write");
        format_ = *format;
    }
    ~WindowImage() {
        if (shared_) {
            XShmDetach(display_, &segment_);
            XSync(display_, False);
            shmdt(segment_.shmaddr);
            image_->data = nullptr;
        }
        if (image_) XDestroyImage(image_);
    }
    WindowImage(const WindowImage&) = delete;
    WindowImage& operator=(const WindowImage&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // The image's pixels as a frame to draw in, when they have the frame's layout (32 bits a
    // pixel with 8-bit channels, whole pixels to a row: every TrueColor server's 24- and 32-bit
    // format). Other visuals' pixels are converted from a frame of our own at each put.
    std::optional<Frame> pixelsAsFrame() {
        if (!format_.isFramesLayout() || image_->bytes_per_line % 4 != 0) return std::nullopt;
        return Frame::over(reinterpret_cast<std::uint32_t*>(image_->data), width_, height_,
                           image_->bytes_per_line);
    }

    // Puts these rectangles of `frame` on the window, copying them into the image first
    // unless the frame is the image's own pixels. True when the server reads shared pixels:
    // it then sends a completion event after the last rectangle, and nothing may be drawn in
    // them before that has come. XPutImage has copied them already.
    bool put(Window window, GC gc, const Frame& frame, std::span<const PixelRect> rects) {
        const bool drawnInPlace = reinterpret_cast<const char*>(frame.data()) == image_->data;
        std::vector<PixelRect> onWindow;
        onWindow.reserve(rects.size());
        for (const PixelRect& r : rects) {
            const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
            const int x1 = std::min({r.x + r.width, frame.width(), width_});
            const int y1 = std::min({r.y + r.height, frame.height(), height_});
            if (x1 > x0 && y1 > y0) onWindow.push_back(PixelRect::fromEdges(x0, y0, x1, y1));
        }
        for (std::size_t i = 0; i < onWindow.size(); ++i) {
            const PixelRect& r = onWindow[i];
            if (!drawnInPlace) copyRect(frame, r);
            if (shared_)
                XShmPutImage(display_, window, gc, image_, r.x, r.y, r.x, r.y, unsigned(r.width),
                             unsigned(r.height), i + 1 == onWindow.size() ? True : False);
            else
                XPutImage(display_, window, gc, image_, r.x, r.y, r.x, r.y, unsigned(r.width),
                          unsigned(r.height));
        }
        XFlush(display_);
        return shared_ && !onWindow.empty();
    }

    // The layout of an image's pixels; none for one we cannot draw.
    static std::optional<TrueColorFormat> formatOf(const XImage* image) {
        return TrueColorFormat::of(
            {std::uint32_t(image->red_mask), std::uint32_t(image->green_mask),
             std::uint32_t(image->blue_mask)},
            image->depth, image->bits_per_pixel, image->byte_order == MSBFirst);
    }

  private:
    void copyRect(const Frame& frame, PixelRect r) {
        if (!format_.isFramesLayout()) {
            format_.convert(frame, r, image_->data, image_->bytes_per_line);
            return;
        }
        const auto* from = reinterpret_cast<const char*>(frame.data());
        for (int y = r.y; y < r.bottom(); ++y)
            std::memcpy(
                image_->data + std::size_t(y) * image_->bytes_per_line + std::size_t(r.x) * 4,
                from + std::size_t(y) * frame.strideBytes() + std::size_t(r.x) * 4,
                std::size_t(r.width) * 4);
    }

    bool attachShared(Visual* visual, int depth) {
        image_ = XShmCreateImage(display_, visual, unsigned(depth), ZPixmap, nullptr, &segment_,
                                 unsigned(width_), unsigned(height_));
        if (!image_) return false;
        segment_.shmid =
            shmget(IPC_PRIVATE, std::size_t(image_->bytes_per_line) * height_, IPC_CREAT | 0600);
        if (segment_.shmid < 0) return dropShared();
        segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
        segment_.readOnly = False;
        if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
            shmctl(segment_.shmid, IPC_RMID, nullptr);
            return dropShared();
        }
        lastXError = 0;
        XShmAttach(display_, &segment_);
        XSync(display_, False);
        // Marked for removal now, so the segment goes with the process however it ends.
        shmctl(segment_.shmid, IPC_RMID, nullptr);
        if (lastXError != 0) {  // a remote server cannot attach
            lastXError = 0;
            shmdt(segment_.shmaddr);
            return dropShared();
        }
        shared_ = true;
        return true;
    }
    bool dropShared() {
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
        return false;
    }

    Display* display_;
    int width_, height_;
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool shared_ = false;
    TrueColorFormat format_;
};

// A top-level window of our own, as hacks open without -root: -geometry's size and place, or
// the desktop window's default size (capped by the screen) where the window manager puts it.
Window createOwnWindow(Display* display, const HackArguments& arguments, WindowGeometry geometry,
                       const XVisualInfo& visual, double scale) {
    const int screen = DefaultScreen(display);
    const int screenWidth = DisplayWidth(display, screen);
    const int screenHeight = DisplayHeight(display, screen);
    auto byDefault = [&](double points, int screenSide) {
        return std::clamp(int(std::lround(points * scale)), 1, std::max(screenSide, 1));
    };
    // Full screen: the whole screen, also without a window manager to enlarge it.
    if (arguments.fullScreen) geometry = {screenWidth, screenHeight, 0, 0};
    const int width = geometry.width.value_or(byDefault(1280, screenWidth));
    const int height = geometry.height.value_or(byDefault(720, screenHeight));
    const int x =
        geometry.xFromRight ? screenWidth - width - geometry.x.value_or(0) : geometry.x.value_or(0);
    const int y = geometry.yFromBottom ? screenHeight - height - geometry.y.value_or(0)
                                       : geometry.y.value_or(0);

    const Window root = RootWindow(display, screen);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    // A visual other than the root's needs a colormap of its own, or the window is refused.
    attributes.colormap = XCreateColormap(display, root, visual.visual, AllocNone);
    const Window window = XCreateWindow(display, root, x, y, unsigned(width), unsigned(height), 0,
                                        visual.depth, InputOutput, visual.visual,
                                        CWBackPixel | CWBorderPixel | CWColormap, &attributes);

    XSizeHints hints{};
    hints.flags = (geometry.width ? USSize : PSize) | (geometry.x ? USPosition : 0);
    hints.x = x, hints.y = y, hints.width = width, hints.height = height;
    XSetWMNormalHints(display, window, &hints);
    XStoreName(display, window, "Orvane");
    std::string name = arguments.resourceName.empty() ? "orvane" : arguments.resourceName;
    std::string className = arguments.resourceClass.empty() ? "Orvane" : arguments.resourceClass;
    XClassHint classHint{name.data(), className.data()};
    XSetClassHint(display, window, &classHint);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    if (arguments.fullScreen) prepareFullScreen(display, window);
    return window;
}

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

// The view's platform and the show's host over one X window.
class XHost final : public SaverPlatform, public ShowHost {
  public:
    // `ownWindow`: a window we opened, which also ends on q, Esc or the window manager's close;
    // `fullScreen`: one that also ends on any real input.
    XHost(Display* display, Window window, const XWindowAttributes& attributes, double scale,
          bool ownWindow, bool fullScreen)
        : display_(display),
          window_(window),
          visual_(attributes.visual),
          depth_(attributes.depth),
          width_(attributes.width),
          height_(attributes.height),
          scale_(scale),
          deleteWindow_(ownWindow ? XInternAtom(display, "WM_DELETE_WINDOW", False) : None) {
        // Resizes and the window's end come as structure events; exposures ask for a repaint.
        // Keys only in our own window: in XScreenSaver's, input is the daemon's.
        XSelectInput(display_, window_,
                     StructureNotifyMask | ExposureMask | (ownWindow ? KeyPressMask : 0) |
                         (fullScreen ? fullScreenInputMask : 0));
        if (fullScreen) input_.emplace(display_, window_, mediaTime());
        gc_ = XCreateGC(display_, window_, 0, nullptr);
        if (!gc_) throw Error("cannot create an X graphics context");
        if (XShmQueryExtension(display_))
            completionEvent_ = XShmGetEventBase(display_) + ShmCompletion;
    }
    ~XHost() override {
        image_.reset();
        XFreeGC(display_, gc_);
    }
    XHost(const XHost&) = delete;
    XHost& operator=(const XHost&) = delete;

    // The window's size in points.
    Size points() const { return {width_ / scale_, height_ / scale_}; }

    // SaverPlatform.
    Size bounds() const override { return bounds_; }
    void setFrameSize(Size size) override { bounds_ = size; }
    std::optional<double> windowScale() const override { return scale_; }
    std::optional<double> mainScreenScale() const override { return scale_; }
    // XScreenSaver's preview runs the same program in a small window and stops it the same
    // way, so the stop is always honoured.
    bool isPreview() const override { return false; }
    // The first scene's seed when one was asked for; later scenes (after a resize) take
    // fresh ones.
    std::uint64_t randomSeed() override {
        if (firstSeed_) return std::exchange(firstSeed_, std::nullopt).value();
        return systemRandomSeed();
    }
    void setFirstSeed(std::optional<std::uint64_t> seed) { firstSeed_ = seed; }
    void exit(int status) override { exitStatus_ = status; }

    // ShowHost.
    double mediaTime() const override { return orvane::mediaTime(); }
    void present(const Frame& frame, std::span<const PixelRect> rects) override {
        lastXError = 0;
        if (!image_ || image_->width() != frame.width() || image_->height() != frame.height())
            image_ = std::make_unique<WindowImage>(display_, visual_, depth_, frame.width(),
                                                   frame.height());
        if (image_->put(window_, gc_, frame, rects)) putPending_ = true;
    }
    // Presenter::FrameMemory: the image for a frame of `size`, to draw in.
    Frame frameMemory(PixelSize size) {
        image_.reset();  // one segment at a time
        image_ = std::make_unique<WindowImage>(display_, visual_, depth_, size.width, size.height);
        if (std::optional<Frame> frame = image_->pixelsAsFrame()) return std::move(*frame);
        return Frame(size.width, size.height);  // copied in at each present
    }
    void waitUntil(double deadline, ShowDriver& show) override;
    std::optional<int> exitStatus() const override { return exitStatus_; }

  private:
    void handleQueuedEvents(ShowDriver& show) {
        while (!exitStatus_ && XEventsQueued(display_, QueuedAlready) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            handle(event, show);
        }
    }
    void handle(const XEvent& event, ShowDriver& show) {
        if (event.type == completionEvent_) {
            putPending_ = false;
            return;
        }
        if (event.xany.window != window_) return;
        if (event.type == ConfigureNotify &&
            (event.xconfigure.width != width_ || event.xconfigure.height != height_)) {
            width_ = event.xconfigure.width, height_ = event.xconfigure.height;
            show.resized(points());
        } else if (event.type == Expose && event.xexpose.count == 0) {
            show.exposed();
        } else if (event.type == DestroyNotify) {
            exitStatus_ = 0;  // the window went away: end quietly
        } else if (event.type == ClientMessage && deleteWindow_ != None &&
                   Atom(event.xclient.data.l[0]) == deleteWindow_) {
            exitStatus_ = 0;  // closed by the window manager
        } else if (event.type == KeyPress && isQuitKey(event.xkey)) {
            exitStatus_ = 0;
        } else if (input_ && input_->endsTheShow(event, mediaTime())) {
            exitStatus_ = 0;
        }
    }
    // q, Esc or Ctrl-C, as other hacks in a window of their own.
    static bool isQuitKey(XKeyEvent key) {
        char text[8] = {};
        KeySym symbol = NoSymbol;
        const int length = XLookupString(&key, text, sizeof text, &symbol, nullptr);
        return symbol == XK_Escape ||
               (length == 1 && (text[0] == 'q' || text[0] == 'Q' || text[0] == 3));
    }

    Display* display_;
    Window window_;
    Visual* visual_;
    int depth_;
    int width_, height_;  // the window's, in X pixels
    double scale_;
    Atom deleteWindow_;  // None unless the window is ours
    GC gc_;
    std::unique_ptr<WindowImage> image_;
    std::optional<ScreenSaverInput> input_;  // full screen only
    Size bounds_;
    std::optional<std::uint64_t> firstSeed_;
    std::optional<int> exitStatus_;
    int completionEvent_ = -1;  // the shared-memory put's completion event; none without
    bool putPending_ = false;   // the server may still read the image
};

// Sleeps on the connection without a round trip: events Xlib already read are handled first;
// otherwise the requests go out and poll waits for the socket; what arrived is then read
// without blocking. A stop signal interrupts the poll (EINTR).
//
// While the server finishes putting a frame, the process sleeps without the socket, so that
// the put's completion event does not wake it a second time per frame; it is read with
// whatever else came at the deadline, at most a tick away. Nothing is drawn in the image
// before the server is done with it: if the event has not come by then, a round trip makes
// sure.
void XHost::waitUntil(double deadline, ShowDriver& show) {
    if (XEventsQueued(display_, QueuedAlready) == 0) {
        XFlush(display_);
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        const int ready = poll(&fd, putPending_ ? 0 : 1, millisecondsUntil(deadline, mediaTime()));
        if (ready < 0 && errno != EINTR)
            throw Error(std::string("waiting for X events: ") + std::strerror(errno));
        if (ready > 0 || putPending_) XEventsQueued(display_, QueuedAfterReading);
    }
    handleQueuedEvents(show);
    if (putPending_ && !exitStatus_) {
        XSync(display_, False);
        putPending_ = false;
        handleQueuedEvents(show);
    }
    // A put's error comes back with the events: the window is gone.
    if (lastXError == BadWindow || lastXError == BadDrawable) exitStatus_ = 0;
}

}  // namespace

int runXScreenSaverHack(const HackArguments& arguments) {
    // Bad geometry is bad input whether or not a display is there to use it.
    const WindowGeometry geometry =
        arguments.geometry.empty() ? WindowGeometry{} : windowGeometryOf(arguments.geometry);
    // The stop signals were held since the process began (app/main.cpp): one sent already is
    // recorded now, and the show below never starts.
    catchStopSignals();
    // Xlib waits for a server that stopped answering without end, and no signal interrupts
    // it; a saver that does not stop covers the user's screen.
    endWithinAfterStop(saverStopGraceSeconds);
    if (stopRequested()) return 0;
    std::unique_ptr<Display, DisplayCloser> display(
        XOpenDisplay(arguments.display.empty() ? nullptr : arguments.display.c_str()));
    if (!display) {
        const char* name =
            arguments.display.empty() ? std::getenv("DISPLAY") : arguments.display.c_str();
        throw Unavailable(name && *name ? "cannot open X display '" + std::string(name) + "'"
                                        : std::string("no X display: DISPLAY is not set"));
    }
    Display* dpy = display.get();
    XSetErrorHandler(recordXError);
    if (arguments.synchronous) XSynchronize(dpy, True);

    const double scale = scaleFromResources(dpy);

    // -visual and -geometry apply to a window of our own; the others come with their visual.
    Window window = 0;
    if (arguments.ownWindow()) {
        window = createOwnWindow(dpy, arguments, geometry,
                                 chooseVisual(dpy, DefaultScreen(dpy), arguments.visual), scale);
    } else {
        window = arguments.window ? Window(*arguments.window) : DefaultRootWindow(dpy);
    }
    XWindowAttributes attributes{};
    lastXError = 0;
    if (!XGetWindowAttributes(dpy, window, &attributes) || lastXError != 0)
        throw Unavailable("X window " + hexId(window) + " does not exist");
    if (const XVisualInfo info = visualInfoOf(dpy, attributes.visual); !isDrawable(dpy, info))
        throw InvalidInput("X window " + hexId(window) + " has " + describeVisual(info) +
                           "; orvane draws only on " + drawableVisuals);

    XHost host(dpy, window, attributes, scale, arguments.ownWindow(),
               arguments.ownWindow() && arguments.fullScreen);
    if (arguments.ownWindow()) XMapWindow(dpy, window);
    host.setFirstSeed(arguments.seed);
    OrvaneSaverView view(host);
    view.setFrameSize(host.points());
    view.startAnimation();
    // -max-fps or -delay (XScreenSaver's slider) fix the interval; without either it follows
    // the power source.
    const bool chosen = arguments.maxFramesPerSecond || arguments.delayMicroseconds;
    PowerAwareDrawInterval interval(
        chosen ? std::optional<double>(hackDrawInterval(arguments)) : std::nullopt, std::nullopt);
    ShowDriver driver(view, [&interval](double now) { return interval.at(now); });
    if (arguments.showFrameRate) driver.showFrameRate();
    driver.drawInto([&host](PixelSize size) { return host.frameMemory(size); });
    return driver.run(host);
}

}  // namespace orvane
