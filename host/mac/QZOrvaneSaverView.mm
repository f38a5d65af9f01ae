// The macOS screen-saver bundle's view: a thin adapter that forwards the screen-saver
// framework's calls to the portable OrvaneSaverView and shows the compositor's frame in the
// view's own backing layer, redrawing only the rectangles the presenter reports as changed.
//
// What it cannot do here: it has never been built or run on this project's machines (no
// macOS); it is written against the ScreenSaver, AppKit, QuartzCore and CoreGraphics APIs of
// macOS 14. CI compiles it against declarations of them (scripts/check_mac_adapter.sh) and
// runs it under GNUstep's Foundation with fakes of those frameworks (tests/mac/).
//
// Pacing. AppKit runs the loop, so the view steps the shared ShowDriver itself, with one
// pacer at a time. While something moves, a display link capped at 60 Hz steps it at each
// refresh's target time (the view's own 15 frames a second included). While nothing moves the
// link is paused and one wake timer, made once and moved, steps the show at the time the
// driver's step returns: the next tick or the next animation's begin. The framework's 1/15 s
// timer steps the show only if the view has no display link.
//
// Lifecycle. On macOS 14 and 15 the host (legacyScreenSaver) keeps its process between
// activations, starts earlier views again instead of destroying them, and reports isPreview
// for full-screen views too; so the portable view tells the two apart by size, a view that
// stops or leaves its window drops its frame and caches at once, and the process ends a
// moment after the stop notification, or a few seconds after the view stops when the
// notification never comes. Every entry from AppKit catches what the show throws: it is
// logged, the view shows its paper and stays stopped until it is started again.
// Everything runs on the main thread.
#import <AppKit/AppKit.h>
#import <QuartzCore/QuartzCore.h>
#import <ScreenSaver/ScreenSaver.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <span>

#include "foundation/ink.h"
#include "host/layer_rect.h"
#include "host/orvane_saver_view.h"
#include "host/presenter.h"
#include "host/show_driver.h"
#include "host/show_host.h"
#include "host/system_random.h"

#include "QZOrvaneFrameLayer.h"

namespace {

// Smooth enough for the reveals and turns; a ProMotion panel would otherwise run at 120 Hz.
constexpr float kMaximumFramesPerSecond = 60;
constexpr float kMinimumFramesPerSecond = 30;

// The stop notification comes while the host is still tearing its windows down; ending the
// process inside it has been seen to leave the screen black or make the host report a crash.
constexpr NSTimeInterval kExitDelay = 1;
// When a full-screen view stops and no notification follows (it sometimes does not), the
// process ends this much later, unless a view is started again first.
constexpr NSTimeInterval kStopFallbackDelay = 5;

}  // namespace

namespace {
class MacPlatform;
class LayerSurface;
}  // namespace
@class QZOrvaneStepTarget;

@interface QZOrvaneSaverView : ScreenSaverView {
    QZOrvaneFrameLayer* _host;
    // The show, from -setUp or -startAnimation until the view stops, leaves its window or
    // fails; none in between, so a view the host no longer shows holds no frame or caches.
    std::unique_ptr<MacPlatform> _platform;
    std::unique_ptr<orvane::OrvaneSaverView> _view;
    std::unique_ptr<LayerSurface> _surface;
    std::unique_ptr<orvane::ShowDriver> _driver;
    QZOrvaneStepTarget* _stepTarget;
    CADisplayLink* _displayLink;
    // Steps the show while the link is paused; made once, its fire date moved.
    NSTimer* _wakeTimer;
    // The show's time never goes back, though the link's target times run ahead of the clock
    // that the timers read.
    double _lastStepTime;
}
// Declared before use, as GCC needs.
- (void)setUp;
- (void)makeShow;
- (void)dropShow;
- (void)failedIn:(const char*)entry;
- (void)followBounds;
- (void)stopped;
- (bool)endsProcessOnStop;
- (void)stepAt:(CFTimeInterval)time;
- (void)waitUntil:(double)wake now:(double)now;
@end

// The display link and timers hold their target strongly; this keeps them from holding the
// view alive.
@interface QZOrvaneStepTarget : NSObject {
    __weak QZOrvaneSaverView* _view;
}
- (instancetype)initWithView:(QZOrvaneSaverView*)view;
- (void)displayLinkFired:(CADisplayLink*)link;
- (void)wakeTimerFired:(NSTimer*)timer;
@end

@implementation QZOrvaneStepTarget

- (instancetype)initWithView:(QZOrvaneSaverView*)view {
    self = [super init];
    if (self) _view = view;
    return self;
}

- (void)displayLinkFired:(CADisplayLink*)link {
    [_view stepAt:link.targetTimestamp];
}

- (void)wakeTimerFired:(NSTimer*)timer {
    [_view stepAt:CACurrentMediaTime()];
}

@end

// Ends the process for every view at once: one timer, which a stop notification makes
// certain and a later start cannot cancel, while the fallback after a stop can be.
@interface QZOrvaneProcessEnd : NSObject
+ (void)endAfter:(NSTimeInterval)delay;
+ (void)fallBackAfter:(NSTimeInterval)delay;
+ (void)cancelFallback;
+ (void)timerFired:(NSTimer*)timer;
@end

@implementation QZOrvaneProcessEnd

static NSTimer* orvaneEndTimer;
static bool orvaneEnding;

+ (void)schedule:(NSTimeInterval)delay {
    [orvaneEndTimer invalidate];
    orvaneEndTimer = [NSTimer timerWithTimeInterval:delay
                                             target:self
                                           selector:@selector(timerFired:)
                                           userInfo:nil
                                            repeats:NO];
    [NSRunLoop.mainRunLoop addTimer:orvaneEndTimer forMode:NSRunLoopCommonModes];
}

+ (void)endAfter:(NSTimeInterval)delay {
    if (orvaneEnding) return;
    orvaneEnding = true;
    [self schedule:delay];
}

+ (void)fallBackAfter:(NSTimeInterval)delay {
    if (orvaneEnding) return;
    [self schedule:delay];
}

+ (void)cancelFallback {
    if (orvaneEnding) return;
    [orvaneEndTimer invalidate];
    orvaneEndTimer = nil;
}

+ (void)timerFired:(NSTimer*)timer {
    NSLog(@"Orvane: the screen saver has stopped; ending legacyScreenSaver");
    std::exit(0);
}

@end

namespace {

// What AppKit knows, handed to the portable view.
class MacPlatform final : public orvane::SaverPlatform {
  public:
    explicit MacPlatform(ScreenSaverView* view) : view_(view) {}

    orvane::Size bounds() const override {
        const NSRect b = view_.bounds;
        return {b.size.width, b.size.height};
    }
    // The view's -setFrameSize: override has already called the superclass.
    void setFrameSize(orvane::Size) override {}
    std::optional<double> windowScale() const override {
        if (NSWindow* window = view_.window) return window.backingScaleFactor;
        return std::nullopt;
    }
    std::optional<double> mainScreenScale() const override {
        if (NSScreen* screen = NSScreen.mainScreen) return screen.backingScaleFactor;
        return std::nullopt;
    }
    bool isPreview() const override { return view_.isPreview; }
    std::uint64_t randomSeed() override { return orvane::systemRandomSeed(); }
    // Only the stop notification asks, with status 0, which is what the process ends with.
    void exit(int) override { [QZOrvaneProcessEnd endAfter:kExitDelay]; }

  private:
    __weak ScreenSaverView* view_;
};

// Marks what the presenter redrew for the layer to draw again. Device pixels, y down, become
// layer points, y up; a change of scale redraws the whole layer at the new one.
class LayerSurface final : public orvane::ShowSurface {
  public:
    LayerSurface(QZOrvaneFrameLayer* layer, const orvane::OrvaneSaverView& view)
        : layer_(layer), view_(view) {}

    void present(const orvane::Frame&, std::span<const orvane::PixelRect> rects) override {
        const double scale = view_.backingScale();
        [CATransaction begin];
        [CATransaction setDisableActions:YES];
        if (layer_.contentsScale != scale) {
            layer_.contentsScale = scale;
            [layer_ setNeedsDisplay];
        } else {
            const double height = layer_.bounds.size.height;
            for (const orvane::PixelRect& rect : rects)
                [layer_ setNeedsDisplayInRect:cgRectOf(orvane::layerRectOf(rect, scale, height))];
        }
        [CATransaction commit];
    }

  private:
    QZOrvaneFrameLayer* layer_;
    const orvane::OrvaneSaverView& view_;
};

}  // namespace

@implementation QZOrvaneSaverView

- (instancetype)initWithFrame:(NSRect)frame isPreview:(BOOL)isPreview {
    self = [super initWithFrame:frame isPreview:isPreview];
    if (self) [self setUp];
    return self;
}

- (instancetype)initWithCoder:(NSCoder*)coder {
    self = [super initWithCoder:coder];
    if (self) [self setUp];
    return self;
}

// Runs once the superclass has returned the object that stays; until then every entry that
// AppKit may call early finds no driver and does nothing of its own.
- (void)setUp {
    self.animationTimeInterval = orvane::OrvaneSaverView::animationTimeInterval;
    // Layer-hosting: only the layer draws. Its background is the paper ink, like the scene's.
    _host = [QZOrvaneFrameLayer layer];
    const orvane::Color& paper = orvane::colorOf(orvane::Ink::paper);
    CGColorRef background = CGColorCreateSRGB(paper.red, paper.green, paper.blue, paper.alpha);
    _host.backgroundColor = background;
    CGColorRelease(background);
    _host.opaque = YES;
    _host.needsDisplayOnBoundsChange = YES;
    _host.actions = [NSDictionary dictionaryWithObject:[NSNull null]
                                                forKey:@"contents"];  // no fade between frames
    _stepTarget = [[QZOrvaneStepTarget alloc] initWithView:self];
    self.layer = _host;
    self.wantsLayer = YES;
    [self followBounds];
    try {
        [self makeShow];
    } catch (...) {
        [self failedIn:"setting up"];
    }

    [NSDistributedNotificationCenter.defaultCenter addObserver:self
                                                      selector:@selector(screenSaverWillStop:)
                                                          name:@"com.apple.screensaver.willstop"
                                                        object:nil];
}

- (void)makeShow {
    if (_driver) return;
    _platform = std::make_unique<MacPlatform>(self);
    _view = std::make_unique<orvane::OrvaneSaverView>(*_platform);
    // The display link paces redraws, so the driver adds no interval of its own.
    _driver = std::make_unique<orvane::ShowDriver>(*_view, 0.0);
    _surface = std::make_unique<LayerSurface>(_host, *_view);
    _host.contentsScale = _view->backingScale();
    _host.presenter = &_driver->presenter();
}

// Stops stepping and lets go of the show: its scene, frame and stored rasters. The layer
// shows the paper until a start makes a new show.
- (void)dropShow {
    [_displayLink invalidate];
    _displayLink = nil;
    [_wakeTimer invalidate];
    _wakeTimer = nil;
    _host.presenter = nullptr;
    _surface.reset();
    _driver.reset();
    _view.reset();
    _platform.reset();
}

// Every entry from AppKit catches all the show throws and calls this from its handler:
// nothing may unwind through AppKit's frames. The view drops its show until it is started
// again, so it shows its paper.
- (void)failedIn:(const char*)entry {
    try {
        throw;
    } catch (const std::exception& error) {
        NSLog(@"Orvane: %s failed: %s", entry, error.what());
    } catch (...) {
        NSLog(@"Orvane: %s failed", entry);
    }
    [self dropShow];
}

// Layer-hosting views leave their layer's geometry to the view.
- (void)followBounds {
    [CATransaction begin];
    [CATransaction setDisableActions:YES];
    _host.frame = self.bounds;
    [CATransaction commit];
}

// The settings create and drop preview views again and again in one process: nothing may
// call into a view that is gone.
- (void)dealloc {
    [NSDistributedNotificationCenter.defaultCenter removeObserver:self];
    [self dropShow];
}

- (BOOL)hasConfigureSheet {
    return orvane::OrvaneSaverView::hasConfigureSheet();
}

- (NSWindow*)configureSheet {
    return nil;
}

- (void)startAnimation {
    [super startAnimation];
    [QZOrvaneProcessEnd cancelFallback];
    try {
        [self makeShow];
        _view->startAnimation();
        if (!_displayLink) {
            _displayLink = [self displayLinkWithTarget:_stepTarget
                                              selector:@selector(displayLinkFired:)];
            _displayLink.preferredFrameRateRange = CAFrameRateRangeMake(
                kMinimumFramesPerSecond, kMaximumFramesPerSecond, kMaximumFramesPerSecond);
            [_displayLink addToRunLoop:NSRunLoop.mainRunLoop forMode:NSRunLoopCommonModes];
        }
    } catch (...) {
        [self failedIn:"starting"];
    }
}

- (void)stopAnimation {
    [self stopped];
    [super stopAnimation];
}

// The host no longer shows this view: it must cost nothing while it lingers, and a
// full-screen one ends the process if no stop notification follows.
- (void)stopped {
    [self dropShow];
    if ([self endsProcessOnStop]) [QZOrvaneProcessEnd fallBackAfter:kStopFallbackDelay];
}

- (bool)endsProcessOnStop {
    const NSSize size = self.bounds.size;
    return orvane::OrvaneSaverView::endsProcessOnStop(self.isPreview, {size.width, size.height});
}

- (void)viewDidMoveToWindow {
    [super viewDidMoveToWindow];
    if (!self.window) [self stopped];
}

// The framework's 1/15 s timer: the show's pacer only when there is no display link.
- (void)animateOneFrame {
    if (_displayLink) return;
    [self stepAt:CACurrentMediaTime()];
}

- (void)drawRect:(NSRect)rect {
}

// AppKit may set the frame from inside -init, before -setUp has made the driver.
- (void)setFrameSize:(NSSize)newSize {
    [super setFrameSize:newSize];
    if (!_host) return;
    [self followBounds];
    try {
        if (_driver) _driver->resized({newSize.width, newSize.height});
    } catch (...) {
        [self failedIn:"resizing"];
    }
}

- (void)viewDidChangeBackingProperties {
    [super viewDidChangeBackingProperties];
    try {
        if (_driver) _driver->backingChanged();
    } catch (...) {
        [self failedIn:"changing scale"];
    }
}

// A view that has stopped already has no show to tell, but still ends the process.
- (void)screenSaverWillStop:(NSNotification*)notification {
    try {
        if (_driver)
            _driver->stop();
        else if ([self endsProcessOnStop])
            [QZOrvaneProcessEnd endAfter:kExitDelay];
    } catch (...) {
        [self failedIn:"stopping"];
    }
}

// One step of the shared show driver: the view's frame when its tick is due, a redraw when
// the tree changed or something moves. Then the link runs only if something moves.
- (void)stepAt:(CFTimeInterval)time {
    if (!_driver) return;
    try {
        const double now = std::max(double(time), _lastStepTime);
        _lastStepTime = now;
        const double wake = _driver->step(now, *_surface);
        [self waitUntil:wake now:now];
    } catch (...) {
        [self failedIn:"drawing"];
    }
}

// The driver wants a step at `wake`: at once while something moves (the link's next refresh),
// otherwise at the next tick or the next animation's begin, by the wake timer alone.
- (void)waitUntil:(double)wake now:(double)now {
    if (!_displayLink) return;  // the framework's timer steps the show
    const bool moving = wake <= now;
    _displayLink.paused = !moving;
    NSDate* fire = moving || !std::isfinite(wake)
                       ? NSDate.distantFuture
                       : [NSDate dateWithTimeIntervalSinceNow:wake - now];
    if (!_wakeTimer) {
        // Repeating only so that it stays valid, and so reusable, after it fires.
        _wakeTimer = [NSTimer timerWithTimeInterval:1e9
                                             target:_stepTarget
                                           selector:@selector(wakeTimerFired:)
                                           userInfo:nil
                                            repeats:YES];
        [NSRunLoop.mainRunLoop addTimer:_wakeTimer forMode:NSRunLoopCommonModes];
    }
    _wakeTimer.fireDate = fire;
}

@end
