// Runs the macOS screen-saver view itself (host/mac/*.mm, with ARC's syntax taken out by
// without_arc.sh) under GNUstep's Foundation and the fakes in fakes/, the way the host of
// macOS 14 and 15 drives it: made, started, given frames by its display link and timers,
// resized, stopped, told that the screen saver stops.
//
// `test_mac_view SCENARIO` runs the scenario in a child process and checks how that ended:
// status 0 when the view ended the process (and not inside the notification, nor before its
// delay), 3 when the scenario ran to its end with the process still alive. Each check that
// fails prints one line and ends the child with status 1.
#import "fakes/apple_fakes.h"

#include <objc/runtime.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#import "QZOrvaneFrameLayer.h"
#include "compositor/frame.h"

extern char** environ;

@interface QZOrvaneSaverView : ScreenSaverView
@end

namespace {

constexpr int kRanToTheEnd = 3;

void require(bool condition, const char* what) {
    if (condition) return;
    std::printf("FAILED: %s\n", what);
    std::fflush(stdout);
    _exit(1);
}

// The process may end only once a stop notification has been handled, and not sooner than
// `earliest` (media time).
bool exitExpected = false;
double earliestExit = 0;
void checkExit() {
    if (!exitExpected) {
        std::printf("FAILED: the process ended when nothing asked it to\n");
        _exit(5);
    }
    if (CACurrentMediaTime() < earliestExit) {
        std::printf("FAILED: the process ended before its delay\n");
        _exit(4);
    }
    std::printf("the view ended the process\n");
    std::fflush(stdout);
}

QZOrvaneFrameLayer* layerOf(QZOrvaneSaverView* view) {
    return static_cast<QZOrvaneFrameLayer*>(view->_layer);
}

// The layer shows exactly the presenter's frame, at the view's size and scale.
bool showsTheFrame(QZOrvaneSaverView* view) {
    QZOrvaneFrameLayer* layer = layerOf(view);
    const orvane::Presenter* presenter = [layer presenter];
    const orvane::Frame* frame = presenter ? presenter->frame() : nullptr;
    if (!frame || frame->width() != layer->pixelWidth || frame->height() != layer->pixelHeight)
        return false;
    if (layer->pixelWidth != int(view->_bounds.size.width * [layer contentsScale])) return false;
    for (int y = 0; y < frame->height(); ++y)
        if (std::memcmp(&layer->pixels[size_t(y) * size_t(layer->pixelWidth)],
                        reinterpret_cast<const char*>(frame->data()) +
                            size_t(y) * size_t(frame->strideBytes()),
                        size_t(frame->width()) * 4) != 0)
            return false;
    return true;
}

// A view with no show: no presenter, and the layer all paper.
bool showsOnlyPaper(QZOrvaneSaverView* view) {
    QZOrvaneFrameLayer* layer = layerOf(view);
    if ([layer presenter] != nullptr || layer->pixels.empty()) return false;
    const uint32_t paper = QZFakePixelOf([layer backgroundColor]);
    for (uint32_t pixel : layer->pixels)
        if (pixel != paper) return false;
    return true;
}

// Runs the main loop for `seconds`. The view schedules its timers and display link in the
// common modes, which GNUstep's loop takes as a mode of its own name, so the loop runs in that.
void spin(double seconds) {
    const double end = CACurrentMediaTime() + seconds;
    for (double now = CACurrentMediaTime(); now < end; now = CACurrentMediaTime()) {
        NSDate* limit = [NSDate dateWithTimeIntervalSinceNow:std::min(0.05, end - now)];
        if (![[NSRunLoop currentRunLoop] runMode:NSRunLoopCommonModes beforeDate:limit])
            usleep(useconds_t(std::min(0.05, end - now) * 1e6));  // nothing scheduled
    }
}

// Runs the main loop for `seconds`, checking after every slice that the layer shows the frame.
void runShowing(QZOrvaneSaverView* view, double seconds) {
    const int before = layerOf(view)->displays;
    const double end = CACurrentMediaTime() + seconds;
    while (CACurrentMediaTime() < end) {
        spin(0.05);
        require(showsTheFrame(view), "the layer does not show the presenter's frame");
    }
    require(layerOf(view)->displays > before, "nothing was drawn");
}

// Runs the main loop for `seconds` while the view must stay quiet.
void runQuiet(QZOrvaneSaverView* view, double seconds) {
    const int displays = layerOf(view)->displays;
    spin(seconds);
    require(showsOnlyPaper(view), "a stopped view keeps its frame");
    require(layerOf(view)->displays == displays, "a stopped view keeps drawing");
}

// Steps of the show, counted by wrapping the view's -stepAt:, which every pacer calls.
int steps = 0;
IMP originalStepAt = nullptr;
void countedStepAt(id view, SEL selector, CFTimeInterval time) {
    ++steps;
    using StepAt = void (*)(id, SEL, CFTimeInterval);
    reinterpret_cast<StepAt>(reinterpret_cast<void (*)()>(originalStepAt))(view, selector, time);
}
void countSteps() {
    Method stepAt = class_getInstanceMethod([QZOrvaneSaverView class], @selector(stepAt:));
    require(stepAt != nullptr, "the view has no -stepAt:");
    originalStepAt = method_setImplementation(
        stepAt, reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(countedStepAt)));
}

QZOrvaneSaverView* startedView(NSSize size, BOOL preview, NSWindow* window) {
    QZOrvaneSaverView* view =
        [[QZOrvaneSaverView alloc] initWithFrame:NSMakeRect(0, 0, size.width, size.height)
                                       isPreview:preview];
    require(view != nil, "the view was not made");
    require(NSEqualRects([view->_layer frame], [view bounds]), "the layer does not fill the view");
    [view moveToWindow:window];
    [view startAnimation];
    return view;
}

NSWindow* windowAt(CGFloat scale) {
    NSWindow* window = [[NSWindow alloc] init];
    window->scale = scale;
    return window;
}

void postStop() {
    [[NSNotificationCenter defaultCenter] postNotificationName:@"com.apple.screensaver.willstop"
                                                        object:nil];
}

// The process must end after the notification, in the delay's time (generous on a busy
// machine), and not from inside it.
[[noreturn]] void expectTheEnd(double delay) {
    exitExpected = true;
    earliestExit = CACurrentMediaTime() + delay;
    spin(delay + 30);
    require(false, "the process did not end");
    _exit(1);
}

// Full screen, called a preview or not: frames, a resize, the stop notification.
int fullScreen(BOOL calledPreview) {
    countSteps();
    QZOrvaneSaverView* view = startedView(NSMakeSize(800, 600), calledPreview, windowAt(1));
    // Nothing moves before the first composition, 0.65 s in: the show wakes for its 15 ticks
    // a second alone (a busy machine gives fewer), not once more for each framework frame.
    runShowing(view, 0.5);
    std::printf("%d steps in the first 0.5 s\n", steps);
    require(steps <= 12, "more than one pacer steps the show while nothing moves");
    runShowing(view, 1);
    [view setFrameSize:NSMakeSize(960, 640)];
    require(NSEqualRects([view->_layer frame], [view bounds]),
            "the layer does not follow a resize");
    runShowing(view, 1);
    require(layerOf(view)->pixelWidth == 960, "the resize was not shown");
    exitExpected = true;  // from here on; not before its delay, checked below
    earliestExit = CACurrentMediaTime() + 0.9;
    postStop();
    // The host stops the view next; the process still ends on the notification's time.
    [view stopAnimation];
    require(showsOnlyPaper(view), "a stopped view keeps its frame");
    expectTheEnd(0.9);
}

// The settings' small preview lives through the notification, through being stopped and
// started, and through leaving its window, without ending the process.
int preview() {
    NSWindow* window = windowAt(2);
    QZOrvaneSaverView* view = startedView(NSMakeSize(320, 200), YES, window);
    runShowing(view, 1);
    postStop();
    runShowing(view, 1.5);
    [view stopAnimation];
    runQuiet(view, 0.5);
    [view startAnimation];
    runShowing(view, 1);
    [view moveToWindow:nil];
    runQuiet(view, 0.5);
    [view moveToWindow:window];
    [view startAnimation];
    runShowing(view, 0.5);
    [view stopAnimation];
    runQuiet(view, 6);  // longer than the fallback after a full-screen stop
    return kRanToTheEnd;
}

// A full-screen view that stops without the notification: the process ends a few seconds
// later, unless a view is started again first.
int noNotification() {
    QZOrvaneSaverView* view = startedView(NSMakeSize(800, 600), NO, windowAt(1));
    runShowing(view, 1);
    [view stopAnimation];
    runQuiet(view, 1);
    [view startAnimation];
    runShowing(view, 6);
    [view moveToWindow:nil];
    runQuiet(view, 0.5);
    expectTheEnd(4);
}

// What the show throws stays in the view: logged, the paper shown, nothing stepped, and a
// later start shows the show again.
int exceptions() {
    NSWindow* window = windowAt(1);
    QZOrvaneSaverView* view = startedView(NSMakeSize(800, 600), NO, window);
    runShowing(view, 1);
    window->throws = YES;  // the next step reads the scale, and so does a resize
    [view setFrameSize:NSMakeSize(640, 480)];
    runQuiet(view, 0.5);
    [view startAnimation];  // throws again while the window does
    runQuiet(view, 0.5);
    window->throws = NO;
    [view startAnimation];
    runShowing(view, 1);
    require(layerOf(view)->pixelWidth == 640, "the show came back at the wrong size");
    window->throws = YES;
    spin(0.2);  // thrown in a step of the display link or the wake timer
    runQuiet(view, 0.5);
    return kRanToTheEnd;
}

struct Scenario {
    const char* name;
    int (*run)();
    int status;  // what the child must end with
};
int fullScreenView() { return fullScreen(NO); }
int fullScreenCalledPreview() { return fullScreen(YES); }

const Scenario scenarios[] = {
    {"full-screen", fullScreenView, 0},
    {"always-preview", fullScreenCalledPreview, 0},
    {"preview", preview, kRanToTheEnd},
    {"no-notification", noNotification, 0},
    {"exceptions", exceptions, kRanToTheEnd},
};

}  // namespace

int main(int argc, char** argv) {
    const Scenario* scenario = nullptr;
    if (argc >= 2)
        for (const Scenario& s : scenarios)
            if (std::strcmp(argv[argc - 1], s.name) == 0) scenario = &s;
    if (!scenario) {
        std::fprintf(stderr, "usage: test_mac_view [--child] SCENARIO\n");
        return 2;
    }
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        std::atexit(checkExit);
        [[NSAutoreleasePool alloc] init];  // the main loop drains its own in each pass
        _exit(scenario->run());
    }
    char child[] = "--child";
    char* childArgs[] = {argv[0], child, argv[1], nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, childArgs, environ) != 0) {
        std::perror("test_mac_view: posix_spawn");
        return 1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == scenario->status) {
        std::printf("%s: ended as it should (status %d)\n", scenario->name, scenario->status);
        return 0;
    }
    if (WIFSIGNALED(status))
        std::printf("%s: killed by signal %d (an exception escaped?)\n", scenario->name,
                    WTERMSIG(status));
    else
        std::printf("%s: status %d, not %d\n", scenario->name, WEXITSTATUS(status),
                    scenario->status);
    return 1;
}
