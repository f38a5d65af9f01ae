// The macOS screen-saver bundle's view: a thin adapter that forwards the screen-saver
// framework's calls to the portable OrvaneSaverView, renders its layer tree with the
// compositor and shows the frame as the contents of the view's own backing layer.
//
// What it cannot do here: it has never been built or run on this project's machines (no
// macOS); it is written against the ScreenSaver, AppKit and QuartzCore APIs of macOS 14.
// AppKit runs the loop, so the view steps the shared ShowDriver itself: the framework's
// 1/15 s timer and a display link both call its step with the media time, and the driver
// decides whether the view's frame is due (FrameClock) and whether to redraw (at the
// display's rate while something moves). Everything runs on the main thread.
#import <AppKit/AppKit.h>
#import <QuartzCore/QuartzCore.h>
#import <ScreenSaver/ScreenSaver.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <span>

#include "foundation/ink.h"
#include "host/orvane_saver_view.h"
#include "host/show_driver.h"
#include "host/show_host.h"
#include "host/system_random.h"

@interface QZOrvaneSaverView : ScreenSaverView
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

// Shows a presented frame as the contents of the view's backing layer. The layer takes the
// whole image, so the rectangles only say that something changed. A failure is logged and the
// layer keeps the last picture: an exception must not unwind through AppKit's frames.
class LayerSurface final : public orvane::ShowSurface {
public:
    LayerSurface(CALayer* layer, const orvane::OrvaneSaverView& view)
        : layer_(layer), view_(view) {}

    void present(const orvane::Frame& frame, std::span<const orvane::PixelRect>) override {
        // Premultiplied ARGB words in native (little-endian) order.
        const std::size_t bytes = std::size_t(frame.strideBytes()) * frame.height();
        CFDataRef data =
            CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(frame.data()), CFIndex(bytes));
        CGDataProviderRef provider = data ? CGDataProviderCreateWithCFData(data) : nullptr;
        CGColorSpaceRef space = CGColorSpaceCreateWithName(kCGColorSpaceSRGB);
        CGImageRef image =
            provider && space
                ? CGImageCreate(size_t(frame.width()), size_t(frame.height()), 8, 32,
                                size_t(frame.strideBytes()), space,
                                kCGBitmapByteOrder32Little | kCGImageAlphaPremultipliedFirst,
                                provider, nullptr, false, kCGRenderingIntentDefault)
                : nullptr;
        if (image) {
            [CATransaction begin];
            [CATransaction setDisableActions:YES];
            layer_.contents = (__bridge id)image;
            layer_.contentsScale = view_.backingScale();
            [CATransaction commit];
            CGImageRelease(image);
        } else {
            NSLog(@"Orvane: cannot make an image of a %d x %d frame", frame.width(),
                  frame.height());
        }
        if (space) CGColorSpaceRelease(space);
        if (provider) CGDataProviderRelease(provider);
        if (data) CFRelease(data);
    }

private:
    CALayer* layer_;
    const orvane::OrvaneSaverView& view_;
};

}  // namespace

@implementation QZOrvaneSaverView {
    CALayer* _host;
    std::unique_ptr<MacPlatform> _platform;
    std::unique_ptr<orvane::OrvaneSaverView> _view;
    std::unique_ptr<LayerSurface> _surface;
    std::unique_ptr<orvane::ShowDriver> _driver;
    CADisplayLink* _displayLink;
}

- (instancetype)initWithFrame:(NSRect)frame isPreview:(BOOL)isPreview {
    _host = [CALayer layer];
    self = [super initWithFrame:frame isPreview:isPreview];
    if (self) [self setUp];
    return self;
}

- (instancetype)initWithCoder:(NSCoder*)coder {
    _host = [CALayer layer];
    self = [super initWithCoder:coder];
    if (self) [self setUp];
    return self;
}

- (void)setUp {
    self.animationTimeInterval = orvane::OrvaneSaverView::animationTimeInterval;
    _platform = std::make_unique<MacPlatform>(self);
    _view = std::make_unique<orvane::OrvaneSaverView>(*_platform);
    _surface = std::make_unique<LayerSurface>(_host, *_view);
    // Redraws follow the display link, which fires once per refresh.
    _driver = std::make_unique<orvane::ShowDriver>(*_view, 0.0);

    // Layer-hosting: only the layer draws. Its background is the paper ink, like the scene's.
    const orvane::Color& paper = orvane::colorOf(orvane::Ink::paper);
    CGColorRef background = CGColorCreateSRGB(paper.red, paper.green, paper.blue, paper.alpha);
    _host.backgroundColor = background;
    CGColorRelease(background);
    _host.contentsGravity = kCAGravityBottomLeft;
    _host.actions = @{@"contents" : [NSNull null]};  // no fade between frames
    self.layer = _host;
    self.wantsLayer = YES;

    [NSDistributedNotificationCenter.defaultCenter addObserver:self
                                                      selector:@selector(screenSaverWillStop:)
                                                          name:@"com.apple.screensaver.willstop"
                                                        object:nil];
}

- (BOOL)hasConfigureSheet {
    return orvane::OrvaneSaverView::hasConfigureSheet();
}

- (NSWindow*)configureSheet {
    return nil;
}

- (void)startAnimation {
    [super startAnimation];
    _view->startAnimation();
    if (!_displayLink) {
        _displayLink = [self displayLinkWithTarget:self selector:@selector(displayLinkFired:)];
        [_displayLink addToRunLoop:NSRunLoop.mainRunLoop forMode:NSRunLoopCommonModes];
    }
}

- (void)stopAnimation {
    [_displayLink invalidate];
    _displayLink = nil;
    [super stopAnimation];
}

// The framework's 1/15 s timer; the driver decides whether the view's tick is due.
- (void)animateOneFrame {
    [self step];
}

- (void)drawRect:(NSRect)rect {
}

// AppKit may set the frame from inside -init, before -setUp has made the driver.
- (void)setFrameSize:(NSSize)newSize {
    [super setFrameSize:newSize];
    if (_driver) _driver->resized({newSize.width, newSize.height});
}

- (void)viewDidChangeBackingProperties {
    [super viewDidChangeBackingProperties];
    if (!_driver) return;
    _driver->backingChanged();
    _host.contentsScale = _view->backingScale();
}

- (void)screenSaverWillStop:(NSNotification*)notification {
    _driver->stop();
}

- (void)displayLinkFired:(CADisplayLink*)link {
    [self step];
}

// One step of the shared show driver at the media clock, read once: the view's frame when
// its tick is due, a redraw when the tree changed or something moves.
- (void)step {
    _driver->step(CACurrentMediaTime(), *_surface);
}

@end
