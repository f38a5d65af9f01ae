#include "host/x11/xscreensaver_hack.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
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

#include "foundation/error.h"
#include "foundation/media_clock.h"
#include "host/frame_rate_cap.h"
#include "host/orvane_saver_view.h"
#include "host/show_driver.h"
#include "host/show_host.h"
#include "host/stop_signal.h"
#include "host/system_random.h"
#include "host/x11/display_scale.h"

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
        if (XShmQueryExtension(display) && attachShared(visual, depth)) return;
        image_ = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, nullptr,
                              unsigned(width), unsigned(height), 32, 0);
        if (!image_) throw Error("cannot create an X image");
        image_->data = static_cast<char*>(
            std::calloc(std::size_t(image_->bytes_per_line), std::size_t(height)));
        if (!image_->data) throw std::bad_alloc();
        // Our pixels are in native byte order; Xlib swaps for the server when it differs.
        image_->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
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
    // pixel, whole pixels to a row: every TrueColor server's 24- and 32-bit format).
    std::optional<Frame> pixelsAsFrame() {
        if (image_->bits_per_pixel != 32 || image_->bytes_per_line % 4 != 0) return std::nullopt;
        return Frame::over(reinterpret_cast<std::uint32_t*>(image_->data), width_, height_,
                           image_->bytes_per_line);
    }

    // Puts these rectangles of `frame` on the window, copying them into the image first
    // unless the frame is the image's own pixels.
    void put(Window window, GC gc, const Frame& frame, std::span<const PixelRect> rects) {
        const bool drawnInPlace = reinterpret_cast<const char*>(frame.data()) == image_->data;
        for (const PixelRect& r : rects) {
            const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
            const int x1 = std::min({r.x + r.width, frame.width(), width_});
            const int y1 = std::min({r.y + r.height, frame.height(), height_});
            if (x1 <= x0 || y1 <= y0) continue;
            if (!drawnInPlace) copyRows(frame, x0, y0, x1, y1);
            if (shared_)
                XShmPutImage(display_, window, gc, image_, x0, y0, x0, y0, unsigned(x1 - x0),
                             unsigned(y1 - y0), False);
            else
                XPutImage(display_, window, gc, image_, x0, y0, x0, y0, unsigned(x1 - x0),
                          unsigned(y1 - y0));
        }
        // The server must be done with shared pixels before the next frame is drawn in them:
        // the one round trip a drawn frame costs. XPutImage has copied them already.
        if (shared_)
            XSync(display_, False);
        else
            XFlush(display_);
    }

  private:
    void copyRows(const Frame& frame, int x0, int y0, int x1, int y1) {
        const auto* from = reinterpret_cast<const char*>(frame.data());
        for (int y = y0; y < y1; ++y)
            std::memcpy(
                image_->data + std::size_t(y) * image_->bytes_per_line + std::size_t(x0) * 4,
                from + std::size_t(y) * frame.strideBytes() + std::size_t(x0) * 4,
                std::size_t(x1 - x0) * 4);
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
};

bool isSupportedVisual(const Visual* visual, int depth) {
    return visual->c_class == TrueColor && (depth == 24 || depth == 32) &&
           visual->red_mask == 0xff0000 && visual->green_mask == 0x00ff00 &&
           visual->blue_mask == 0x0000ff;
}

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

// The view's platform and the show's host over one X window.
class XHost final : public SaverPlatform, public ShowHost {
  public:
    XHost(Display* display, Window window, const XWindowAttributes& attributes, double scale)
        : display_(display),
          window_(window),
          visual_(attributes.visual),
          depth_(attributes.depth),
          width_(attributes.width),
          height_(attributes.height),
          scale_(scale) {
        // Resizes and the window's end come as structure events; exposures ask for a repaint.
        XSelectInput(display_, window_, StructureNotifyMask | ExposureMask);
        gc_ = XCreateGC(display_, window_, 0, nullptr);
        if (!gc_) throw Error("cannot create an X graphics context");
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
        image_->put(window_, gc_, frame, rects);
        if (lastXError == BadWindow || lastXError == BadDrawable) exitStatus_ = 0;  // gone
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
        if (event.xany.window != window_) return;
        if (event.type == ConfigureNotify &&
            (event.xconfigure.width != width_ || event.xconfigure.height != height_)) {
            width_ = event.xconfigure.width, height_ = event.xconfigure.height;
            show.resized(points());
        } else if (event.type == Expose && event.xexpose.count == 0) {
            show.exposed();
        } else if (event.type == DestroyNotify) {
            exitStatus_ = 0;  // the window went away: end quietly
        }
    }

    Display* display_;
    Window window_;
    Visual* visual_;
    int depth_;
    int width_, height_;  // the window's, in X pixels
    double scale_;
    GC gc_;
    std::unique_ptr<WindowImage> image_;
    Size bounds_;
    std::optional<std::uint64_t> firstSeed_;
    std::optional<int> exitStatus_;
};

// Sleeps on the connection without a round trip: events Xlib already read are handled first;
// otherwise the requests go out and poll waits for the socket; what arrived is then read
// without blocking. A stop signal interrupts the poll (EINTR).
void XHost::waitUntil(double deadline, ShowDriver& show) {
    if (XEventsQueued(display_, QueuedAlready) == 0) {
        XFlush(display_);
        pollfd fd{ConnectionNumber(display_), POLLIN, 0};
        const int ready = poll(&fd, 1, millisecondsUntil(deadline, mediaTime()));
        if (ready < 0 && errno != EINTR)
            throw Error(std::string("waiting for X events: ") + std::strerror(errno));
        if (ready > 0) XEventsQueued(display_, QueuedAfterReading);
    }
    handleQueuedEvents(show);
}

}  // namespace

int runXScreenSaverHack(const HackArguments& arguments) {
    catchStopSignals();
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

    const Window window = arguments.window ? Window(*arguments.window) : DefaultRootWindow(dpy);
    XWindowAttributes attributes{};
    lastXError = 0;
    if (!XGetWindowAttributes(dpy, window, &attributes) || lastXError != 0)
        throw Unavailable("X window " + hexId(window) + " does not exist");
    if (!isSupportedVisual(attributes.visual, attributes.depth))
        throw Unavailable("X window " + hexId(window) + " has an unsupported visual (depth " +
                          std::to_string(attributes.depth) + "); 24-bit TrueColor is needed");

    XHost host(dpy, window, attributes, scaleFromResources(dpy));
    host.setFirstSeed(arguments.seed);
    OrvaneSaverView view(host);
    view.setFrameSize(host.points());
    view.startAnimation();
    // Plain Xlib tells no refresh rate (and Xvfb or a nested server has none): the moving
    // frames are paced at the cap alone.
    ShowDriver driver(view, drawIntervalFor(arguments.maxFramesPerSecond, std::nullopt));
    driver.drawInto([&host](PixelSize size) { return host.frameMemory(size); });
    return driver.run(host);
}

}  // namespace orvane
