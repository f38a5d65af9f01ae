// The macOS screen-saver bundle's view: a thin adapter that forwards the screen-saver
// framework's calls to the portable OrvaneSaverView, renders its layer tree with the
// compositor and shows the frame as the contents of the view's own backing layer.
//
// What it cannot do here: it has never been built or run on this project's machines (no
// macOS); it is written against the ScreenSaver, AppKit and QuartzCore APIs of macOS 14.
// Frames are drawn on the main thread, at the display's rate while something moves (a
// display link) and once after each of the framework's 1/15 s frames.
#import <AppKit/AppKit.h>
#import <QuartzCore/QuartzCore.h>
#import <ScreenSaver/ScreenSaver.h>

#include <memory>
#include <optional>
#include <span>

#include "host/animation_schedule.h"
#include "host/orvane_saver_view.h"
#include "host/presenter.h"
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
    double mediaTime() const override { return CACurrentMediaTime(); }
    void exit(int status) override { std::exit(status); }

private:
    __weak ScreenSaverView* view_;
};

}  // namespace

@implementation QZOrvaneSaverView {
    CALayer* _host;
    std::unique_ptr<MacPlatform> _platform;
    std::unique_ptr<orvane::OrvaneSaverView> _view;
    std::unique_ptr<orvane::Presenter> _presenter;
    CADisplayLink* _displayLink;
    double _nextDraw;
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
    _presenter = std::make_unique<orvane::Presenter>();
    _nextDraw = INFINITY;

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

- (void)animateOneFrame {
    _view->animateOneFrame();
    [self redrawAt:CACurrentMediaTime()];
}

- (void)drawRect:(NSRect)rect {
}

- (void)setFrameSize:(NSSize)newSize {
    [super setFrameSize:newSize];
    _view->setFrameSize({newSize.width, newSize.height});
}

- (void)viewDidChangeBackingProperties {
    [super viewDidChangeBackingProperties];
    _view->viewDidChangeBackingProperties();
    _host.contentsScale = _view->backingScale();
}

- (void)screenSaverWillStop:(NSNotification*)notification {
    _view->screenSaverWillStop();
}

- (void)displayLinkFired:(CADisplayLink*)link {
    const double now = CACurrentMediaTime();
    if (now >= _nextDraw) [self redrawAt:now];
}

// Renders what changed and shows the frame; schedules the next draw while anything moves.
- (void)redrawAt:(double)now {
    const orvane::Layer& root = *_view->hostLayer();
    const double scale = _view->backingScale();
    const auto& redrawn = _presenter->update(root, root.bounds.size, scale, now);
    const orvane::Frame* frame = _presenter->frame();
    if (frame && !redrawn.empty()) {
        // Premultiplied ARGB words in native (little-endian) order.
        const std::size_t bytes = std::size_t(frame->strideBytes()) * frame->height();
        CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(frame->data()), CFIndex(bytes));
        CGDataProviderRef provider = CGDataProviderCreateWithCFData(data);
        CGColorSpaceRef space = CGColorSpaceCreateWithName(kCGColorSpaceSRGB);
        CGImageRef image = CGImageCreate(size_t(frame->width()), size_t(frame->height()), 8, 32,
                                         size_t(frame->strideBytes()), space,
                                         kCGBitmapByteOrder32Little | kCGImageAlphaPremultipliedFirst,
                                         provider, nullptr, false, kCGRenderingIntentDefault);
        [CATransaction begin];
        [CATransaction setDisableActions:YES];
        _host.contents = (__bridge id)image;
        _host.contentsScale = scale;
        [CATransaction commit];
        CGImageRelease(image);
        CGColorSpaceRelease(space);
        CGDataProviderRelease(provider);
        CFRelease(data);
    }
    _view->hostLayer()->removeFinishedAnimations(now);
    const orvane::AnimationSchedule schedule = orvane::animationScheduleAt(root, now);
    _nextDraw = schedule.moving ? now : schedule.nextBegin;
}

@end
