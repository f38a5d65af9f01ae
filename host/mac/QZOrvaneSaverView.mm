// The macOS screen-saver bundle's view: a thin adapter that forwards the screen-saver
// framework's calls to the portable OrvaneSaverView and shows the compositor's frame in the
// view's own backing layer, redrawing only the rectangles the presenter reports as changed.
//
// What it cannot do here: it has never been built or run on this project's machines (no
// macOS); it is written against the ScreenSaver, AppKit, QuartzCore and CoreGraphics APIs of
// macOS 14, and CI only checks that it compiles against declarations of them.
//
// Pacing. AppKit runs the loop, so the view steps the shared ShowDriver itself, with one
// pacer at a time. While something moves, a display link capped at 60 Hz steps it at each
// refresh's target time (the view's own 15 frames a second included). While nothing moves the
// link is paused; the framework's 1/15 s timer steps the view's frames, and a one-shot timer
// wakes the show for the next animation's begin time, which the driver's step returns.
// Everything runs on the main thread.
#import <AppKit/AppKit.h>
#import <QuartzCore/QuartzCore.h>
#import <ScreenSaver/ScreenSaver.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

namespace {

// Smooth enough for the reveals and turns; a ProMotion panel would otherwise run at 120 Hz.
constexpr float kMaximumFramesPerSecond = 60;
constexpr float kMinimumFramesPerSecond = 30;

// The compositor's pixels: premultiplied ARGB words in native (little-endian) order.
constexpr CGBitmapInfo kFrameBitmapInfo =
    kCGBitmapByteOrder32Little | static_cast<CGBitmapInfo>(kCGImageAlphaPremultipliedFirst);

CGColorSpaceRef frameColorSpace() {
    static const CGColorSpaceRef space = CGColorSpaceCreateWithName(kCGColorSpaceSRGB);
    return space;
}

CGRect cgRectOf(const orvane::Rect& rect) {
    return CGRectMake(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

}  // namespace

// The view's backing layer: draws the presenter's current frame, and only the parts that
// were invalidated, from an image that wraps the frame's pixels without copying them.
@interface QZOrvaneFrameLayer : CALayer
// Where the frame comes from; the view clears it before the presenter goes away.
@property(nonatomic) const orvane::Presenter* presenter;
@end

@implementation QZOrvaneFrameLayer {
    // Reads the frame's pixels in place; remade when the frame's buffer moves or resizes.
    CGDataProviderRef _pixels;
    const void* _pixelsAddress;
    size_t _pixelsLength;
}

- (void)dealloc {
    if (_pixels) CGDataProviderRelease(_pixels);
}

- (void)drawInContext:(CGContextRef)context {
    const orvane::Frame* frame = _presenter ? _presenter->frame() : nullptr;
    if (!frame || frame->width() == 0 || frame->height() == 0) return;  // the background shows
    const size_t length = size_t(frame->strideBytes()) * size_t(frame->height());
    if (!_pixels || _pixelsAddress != frame->data() || _pixelsLength != length) {
        if (_pixels) CGDataProviderRelease(_pixels);
        // No release callback: the presenter owns the pixels, and the layer draws only while
        // it is set, on the main thread, between the presenter's updates.
        _pixels = CGDataProviderCreateWithData(nullptr, frame->data(), length, nullptr);
        _pixelsAddress = frame->data();
        _pixelsLength = length;
    }
    // A fresh image per draw, which costs no copy: an image is immutable to Core Graphics,
    // which may cache what it decoded from one, and these pixels change between draws.
    CGImageRef image = CGImageCreate(size_t(frame->width()), size_t(frame->height()), 8, 32,
                                     size_t(frame->strideBytes()), frameColorSpace(),
                                     kFrameBitmapInfo, _pixels, nullptr, false,
                                     kCGRenderingIntentDefault);
    if (!image) {
        NSLog(@"Orvane: cannot wrap a %d x %d frame in an image", frame->width(), frame->height());
        return;
    }
    const orvane::PixelRect whole{0, 0, frame->width(), frame->height()};
    const CGRect area =
        cgRectOf(orvane::layerRectOf(whole, self.contentsScale, self.bounds.size.height));
    CGContextSetInterpolationQuality(context, kCGInterpolationNone);
    CGContextSetBlendMode(context, kCGBlendModeCopy);
    CGContextDrawImage(context, area, image);  // clipped to the invalidated rectangles
    CGImageRelease(image);
}

@end

@interface QZOrvaneSaverView : ScreenSaverView
- (void)stepAt:(CFTimeInterval)time;
@end

// The display link and timers hold their target strongly; this keeps them from holding the
// view alive.
@interface QZOrvaneStepTarget : NSObject
- (instancetype)initWithView:(QZOrvaneSaverView*)view;
- (void)displayLinkFired:(CADisplayLink*)link;
- (void)wakeTimerFired:(NSTimer*)timer;
@end

@implementation QZOrvaneStepTarget {
    __weak QZOrvaneSaverView* _view;
}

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
    void exit(int status) override { std::exit(status); }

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

@implementation QZOrvaneSaverView {
    QZOrvaneFrameLayer* _host;
    std::unique_ptr<MacPlatform> _platform;
    std::unique_ptr<orvane::OrvaneSaverView> _view;
    std::unique_ptr<LayerSurface> _surface;
    std::unique_ptr<orvane::ShowDriver> _driver;
    QZOrvaneStepTarget* _stepTarget;
    CADisplayLink* _displayLink;
    NSTimer* _wakeTimer;
    // The show's time never goes back, though the link's target times run ahead of the clock
    // that the framework's timer reads.
    double _lastStepTime;
}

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
    _platform = std::make_unique<MacPlatform>(self);
    _view = std::make_unique<orvane::OrvaneSaverView>(*_platform);
    // The display link paces redraws, so the driver adds no interval of its own.
    _driver = std::make_unique<orvane::ShowDriver>(*_view, 0.0);

    // Layer-hosting: only the layer draws. Its background is the paper ink, like the scene's.
    _host = [QZOrvaneFrameLayer layer];
    _host.presenter = &_driver->presenter();
    const orvane::Color& paper = orvane::colorOf(orvane::Ink::paper);
    CGColorRef background = CGColorCreateSRGB(paper.red, paper.green, paper.blue, paper.alpha);
    _host.backgroundColor = background;
    CGColorRelease(background);
    _host.opaque = YES;
    _host.needsDisplayOnBoundsChange = YES;
    _host.contentsScale = _view->backingScale();
    _host.actions = @{@"contents" : [NSNull null]};  // no fade between frames
    _surface = std::make_unique<LayerSurface>(_host, *_view);
    _stepTarget = [[QZOrvaneStepTarget alloc] initWithView:self];
    self.layer = _host;
    self.wantsLayer = YES;

    [NSDistributedNotificationCenter.defaultCenter addObserver:self
                                                      selector:@selector(screenSaverWillStop:)
                                                          name:@"com.apple.screensaver.willstop"
                                                        object:nil];
}

// The settings create and drop preview views again and again in one process: nothing may
// call into a view that is gone.
- (void)dealloc {
    [NSDistributedNotificationCenter.defaultCenter removeObserver:self];
    [_displayLink invalidate];
    [_wakeTimer invalidate];
    _host.presenter = nullptr;  // the layer may outlive the view in Core Animation's tree
}

- (BOOL)hasConfigureSheet {
    return orvane::OrvaneSaverView::hasConfigureSheet();
}

- (NSWindow*)configureSheet {
    return nil;
}

- (void)startAnimation {
    [super startAnimation];
    if (!_driver) return;
    _view->startAnimation();
    if (!_displayLink) {
        _displayLink = [self displayLinkWithTarget:_stepTarget
                                          selector:@selector(displayLinkFired:)];
        _displayLink.preferredFrameRateRange = CAFrameRateRangeMake(
            kMinimumFramesPerSecond, kMaximumFramesPerSecond, kMaximumFramesPerSecond);
        [_displayLink addToRunLoop:NSRunLoop.mainRunLoop forMode:NSRunLoopCommonModes];
    }
}

- (void)stopAnimation {
    [_displayLink invalidate];
    _displayLink = nil;
    [_wakeTimer invalidate];
    _wakeTimer = nil;
    [super stopAnimation];
}

// The framework's 1/15 s timer. While the link runs, it steps the view's frames too.
- (void)animateOneFrame {
    if (_displayLink && !_displayLink.paused) return;
    [self stepAt:CACurrentMediaTime()];
}

- (void)drawRect:(NSRect)rect {
}

// AppKit may set the frame from inside -init, before -setUp has made the driver.
- (void)setFrameSize:(NSSize)newSize {
    [super setFrameSize:newSize];
    if (!_driver) return;
    _driver->resized({newSize.width, newSize.height});
}

- (void)viewDidChangeBackingProperties {
    [super viewDidChangeBackingProperties];
    if (!_driver) return;
    _driver->backingChanged();
}

- (void)screenSaverWillStop:(NSNotification*)notification {
    if (!_driver) return;
    _driver->stop();
}

// One step of the shared show driver: the view's frame when its tick is due, a redraw when
// the tree changed or something moves. Then the link runs only if something moves.
- (void)stepAt:(CFTimeInterval)time {
    if (!_driver) return;
    const double now = std::max(double(time), _lastStepTime);
    _lastStepTime = now;
    const double wake = _driver->step(now, *_surface);
    [self waitUntil:wake now:now];
}

// The driver wants a step at `wake`: at once while something moves (the link's next refresh),
// otherwise at the next tick or the next animation's begin.
- (void)waitUntil:(double)wake now:(double)now {
    [_wakeTimer invalidate];
    _wakeTimer = nil;
    const bool moving = wake <= now;
    _displayLink.paused = !moving;
    if (moving || !_displayLink || !std::isfinite(wake)) return;
    _wakeTimer = [NSTimer timerWithTimeInterval:wake - now
                                         target:_stepTarget
                                       selector:@selector(wakeTimerFired:)
                                       userInfo:nil
                                        repeats:NO];
    [NSRunLoop.mainRunLoop addTimer:_wakeTimer forMode:NSRunLoopCommonModes];
}

@end
