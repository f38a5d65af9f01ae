// The fakes declared in fakes/apple_fakes.h.
#import "fakes/apple_fakes.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

struct CGColor {
    CGFloat red, green, blue, alpha;
};
struct CGColorSpace {};
struct CGDataProvider {
    const void* data;
    size_t size;
};
struct CGImage {
    size_t width, height, bytesPerRow;
    CGBitmapInfo info;
    CGDataProviderRef provider;
};
// Draws into `layer`'s pixels, clipped to `clip` (points, y up), at `scale` pixels a point.
struct CGContext {
    CALayer* layer;
    CGRect clip;
    CGFloat scale;
    CGColorRef fill;
    CGBlendMode blend;
};

const CFStringRef kCGColorSpaceSRGB = reinterpret_cast<CFStringRef>("kCGColorSpaceSRGB");

CGColorRef CGColorCreateSRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    return new CGColor{red, green, blue, alpha};
}
void CGColorRelease(CGColorRef color) { delete color; }
CGColorSpaceRef CGColorSpaceCreateWithName(CFStringRef) { return new CGColorSpace; }
CGDataProviderRef CGDataProviderCreateWithData(void*, const void* data, size_t size,
                                               CGDataProviderReleaseDataCallback) {
    return new CGDataProvider{data, size};
}
void CGDataProviderRelease(CGDataProviderRef provider) { delete provider; }
CGImageRef CGImageCreate(size_t width, size_t height, size_t, size_t, size_t bytesPerRow,
                         CGColorSpaceRef, CGBitmapInfo info, CGDataProviderRef provider,
                         const CGFloat*, bool, CGColorRenderingIntent) {
    return new CGImage{width, height, bytesPerRow, info, provider};
}
void CGImageRelease(CGImageRef image) { delete image; }
void CGContextSetInterpolationQuality(CGContextRef, CGInterpolationQuality) {}
void CGContextSetBlendMode(CGContextRef c, CGBlendMode mode) { c->blend = mode; }
void CGContextSetFillColorWithColor(CGContextRef c, CGColorRef color) { c->fill = color; }

namespace {

// The device pixels of `rect` (points, y up) within the layer, rows counted from the top.
struct PixelBox {
    int left, top, right, bottom;
};
PixelBox pixelsOf(CALayer* layer, CGRect rect, CGFloat scale) {
    const CGFloat height = layer->_bounds.size.height;
    PixelBox box{int(std::floor(rect.origin.x * scale)),
                 int(std::floor((height - rect.origin.y - rect.size.height) * scale)),
                 int(std::ceil((rect.origin.x + rect.size.width) * scale)),
                 int(std::ceil((height - rect.origin.y) * scale))};
    box.left = std::max(box.left, 0);
    box.top = std::max(box.top, 0);
    box.right = std::min(box.right, layer->pixelWidth);
    box.bottom = std::min(box.bottom, layer->pixelHeight);
    return box;
}
PixelBox intersection(PixelBox a, PixelBox b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

}  // namespace

uint32_t QZFakePixelOf(CGColorRef color) {
    const auto channel = [color](CGFloat value) {
        return uint32_t(std::lround(value * color->alpha * 255));
    };
    return uint32_t(std::lround(color->alpha * 255)) << 24 | channel(color->red) << 16 |
           channel(color->green) << 8 | channel(color->blue);
}

// Copies the image's pixels one for one into the clip: the view never scales its frame.
void CGContextDrawImage(CGContextRef c, CGRect rect, CGImageRef image) {
    CALayer* layer = c->layer;
    if (c->blend != kCGBlendModeCopy ||
        image->info != (kCGBitmapByteOrder32Little | kCGImageAlphaPremultipliedFirst) ||
        std::lround(rect.size.width * c->scale) != long(image->width) ||
        std::lround(rect.size.height * c->scale) != long(image->height)) {
        NSLog(@"fake Core Graphics: an image drawn other than one for one");
        abort();
    }
    const PixelBox place = pixelsOf(layer, rect, c->scale);
    const PixelBox box = intersection(place, pixelsOf(layer, c->clip, c->scale));
    const long left = std::lround(rect.origin.x * c->scale);
    const long top =
        std::lround((layer->_bounds.size.height - rect.origin.y - rect.size.height) * c->scale);
    const char* source = static_cast<const char*>(image->provider->data);
    for (int y = box.top; y < box.bottom; ++y)
        if (box.right > box.left)
            std::memcpy(&layer->pixels[size_t(y) * size_t(layer->pixelWidth) + size_t(box.left)],
                        source + size_t(y - top) * image->bytesPerRow + size_t(box.left - left) * 4,
                        size_t(box.right - box.left) * 4);
}

void CGContextFillRect(CGContextRef c, CGRect rect) {
    CALayer* layer = c->layer;
    const PixelBox box =
        intersection(pixelsOf(layer, rect, c->scale), pixelsOf(layer, c->clip, c->scale));
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            layer->pixels[size_t(y) * size_t(layer->pixelWidth) + size_t(x)] =
                QZFakePixelOf(c->fill);
}

CFTimeInterval CACurrentMediaTime(void) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

CAFrameRateRange CAFrameRateRangeMake(float minimum, float maximum, float preferred) {
    return CAFrameRateRange{minimum, maximum, preferred};
}

namespace {
int transactionDepth = 0;
NSMutableArray* markedLayers;  // layers with something to draw at the next commit
}  // namespace

@implementation CALayer

// Retained for the caller: without ARC nothing would keep an autoreleased layer for the view.
+ (id)layer {
    return [[self alloc] init];
}

- (id)init {
    self = [super init];
    if (self) _contentsScale = 1;
    return self;
}

- (CGRect)bounds {
    return _bounds;
}
- (void)setBounds:(CGRect)bounds {
    const bool resized = !NSEqualSizes(bounds.size, _bounds.size);
    _bounds = bounds;
    if (resized && _needsDisplayOnBoundsChange) [self setNeedsDisplay];
}
- (CGRect)frame {
    return _bounds;
}
- (void)setFrame:(CGRect)frame {
    [self setBounds:NSMakeRect(0, 0, frame.size.width, frame.size.height)];
}
- (BOOL)isOpaque {
    return _opaque;
}
- (void)setOpaque:(BOOL)opaque {
    _opaque = opaque;
}
- (BOOL)needsDisplayOnBoundsChange {
    return _needsDisplayOnBoundsChange;
}
- (void)setNeedsDisplayOnBoundsChange:(BOOL)flag {
    _needsDisplayOnBoundsChange = flag;
}
- (CGFloat)contentsScale {
    return _contentsScale;
}
- (void)setContentsScale:(CGFloat)scale {
    _contentsScale = scale;
}
- (CGColorRef)backgroundColor {
    return _backgroundColor;
}
// Core Animation retains the colour; the fake keeps a copy.
- (void)setBackgroundColor:(CGColorRef)color {
    delete _backgroundColor;
    _backgroundColor = color ? new CGColor(*color) : nullptr;
}
- (NSDictionary*)actions {
    return _actions;
}
- (void)setActions:(NSDictionary*)actions {
    _actions = [actions copy];
}

- (void)setNeedsDisplay {
    [self setNeedsDisplayInRect:_bounds];
}
- (void)setNeedsDisplayInRect:(CGRect)rect {
    dirty.push_back(rect);
    if (!markedLayers) markedLayers = [[NSMutableArray alloc] init];
    if (![markedLayers containsObject:self]) [markedLayers addObject:self];
    if (transactionDepth == 0) [self displayMarked];  // outside a transaction: at once
}

- (void)drawInContext:(CGContextRef)context {
}

// A store of another size starts out as garbage, as an opaque layer's does.
- (void)displayMarked {
    const int width = int(std::lround(_bounds.size.width * _contentsScale));
    const int height = int(std::lround(_bounds.size.height * _contentsScale));
    if (width != pixelWidth || height != pixelHeight) {
        pixelWidth = width;
        pixelHeight = height;
        pixels.assign(size_t(width) * size_t(height), 0xdeadbeef);
    }
    std::vector<CGRect> marked;
    marked.swap(dirty);
    for (const CGRect& rect : marked) {
        CGContext context{self, rect, _contentsScale, nullptr, kCGBlendModeNormal};
        [self drawInContext:&context];
        ++displays;
    }
}

@end

@implementation CATransaction
+ (void)begin {
    ++transactionDepth;
}
+ (void)commit {
    if (--transactionDepth > 0 || !markedLayers) return;
    NSArray* layers = markedLayers;
    markedLayers = nil;
    for (NSUInteger i = 0; i < [layers count]; ++i) [[layers objectAtIndex:i] displayMarked];
}
+ (void)setDisableActions:(BOOL)flag {
}
@end

@implementation CADisplayLink

- (void)addToRunLoop:(NSRunLoop*)runloop forMode:(NSString*)mode {
    timer = [NSTimer timerWithTimeInterval:1.0 / 60
                                    target:self
                                  selector:@selector(refresh:)
                                  userInfo:nil
                                   repeats:YES];
    [runloop addTimer:timer forMode:mode];
}
- (void)refresh:(NSTimer*)t {
    if (_paused) return;
    _targetTimestamp = CACurrentMediaTime() + 1.0 / 60;
    ++fired;
    [target performSelector:selector withObject:self];
}
- (void)invalidate {
    [timer invalidate];
    timer = nil;
}
- (CFTimeInterval)targetTimestamp {
    return _targetTimestamp;
}
- (BOOL)isPaused {
    return _paused;
}
- (void)setPaused:(BOOL)paused {
    _paused = paused;
}
- (CAFrameRateRange)preferredFrameRateRange {
    return _preferredFrameRateRange;
}
- (void)setPreferredFrameRateRange:(CAFrameRateRange)range {
    _preferredFrameRateRange = range;
}
@end

@implementation NSWindow
- (CGFloat)backingScaleFactor {
    if (throws) throw std::bad_alloc();
    return scale;
}
@end

@implementation NSScreen
+ (NSScreen*)mainScreen {
    return nil;
}
- (CGFloat)backingScaleFactor {
    return 2;
}
@end

// The view registers with the distributed centre, which on GNUstep needs a daemon; the
// process's own centre delivers the same notification here.
@interface NSDistributedNotificationCenter (QZFakeLocal)
@end
@implementation NSDistributedNotificationCenter (QZFakeLocal)
+ (id)defaultCenter {
    return [NSNotificationCenter defaultCenter];
}
@end

@implementation ScreenSaverView

- (id)initWithFrame:(NSRect)frame isPreview:(BOOL)isPreview {
    self = [super init];
    if (!self) return nil;
    _bounds = NSMakeRect(0, 0, frame.size.width, frame.size.height);
    _preview = isPreview;
    _animationTimeInterval = 1.0 / 30;
    return self;
}
- (id)initWithCoder:(NSCoder*)decoder {
    return [self initWithFrame:NSZeroRect isPreview:NO];
}
- (NSRect)bounds {
    return _bounds;
}
- (void)setFrameSize:(NSSize)size {
    _bounds.size = size;
}
- (NSWindow*)window {
    return _window;
}
- (CALayer*)layer {
    return _layer;
}
- (void)setLayer:(CALayer*)layer {
    _layer = layer;
}
- (BOOL)wantsLayer {
    return _wantsLayer;
}
- (void)setWantsLayer:(BOOL)flag {
    _wantsLayer = flag;
}
- (BOOL)isPreview {
    return _preview;
}
- (NSTimeInterval)animationTimeInterval {
    return _animationTimeInterval;
}
- (void)setAnimationTimeInterval:(NSTimeInterval)interval {
    _animationTimeInterval = interval;
}
- (void)startAnimation {
    [animationTimer invalidate];
    animationTimer = [NSTimer timerWithTimeInterval:_animationTimeInterval
                                             target:self
                                           selector:@selector(frameDue:)
                                           userInfo:nil
                                            repeats:YES];
    [[NSRunLoop mainRunLoop] addTimer:animationTimer forMode:NSRunLoopCommonModes];
}
- (void)frameDue:(NSTimer*)timer {
    ++framesAsked;
    [self animateOneFrame];
}
- (void)stopAnimation {
    [animationTimer invalidate];
    animationTimer = nil;
}
- (void)animateOneFrame {
}
- (void)viewDidChangeBackingProperties {
}
- (void)viewDidMoveToWindow {
}
- (CADisplayLink*)displayLinkWithTarget:(id)target selector:(SEL)selector {
    CADisplayLink* link = [[CADisplayLink alloc] init];
    link->target = target;
    link->selector = selector;
    return link;
}
- (BOOL)hasConfigureSheet {
    return NO;
}
- (NSWindow*)configureSheet {
    return nil;
}
- (void)moveToWindow:(NSWindow*)window {
    _window = window;
    [self viewDidMoveToWindow];
}

@end
