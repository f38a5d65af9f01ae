// Fakes of the Apple frameworks host/mac/QZOrvaneSaverView.mm uses, over GNUstep's
// Foundation, so the view runs on Linux: just enough ScreenSaverView, window, screen, layer,
// transaction, display link and Core Graphics for it to draw into a layer whose pixels a test
// can read. Apple's names and signatures; behaviour only as far as the view relies on it.
#pragma once

#import <Foundation/Foundation.h>

#include <stddef.h>
#include <stdint.h>

#include <vector>

typedef double CFTimeInterval;
typedef const struct __CFString* CFStringRef;
typedef NSPoint CGPoint;
typedef NSSize CGSize;
typedef NSRect CGRect;
static inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
    return NSMakeRect(x, y, width, height);
}

// Core Graphics: colours, a data provider over memory, an image over a provider, and a
// context that draws into a layer's pixels in device pixels.
typedef struct CGColor* CGColorRef;
typedef struct CGColorSpace* CGColorSpaceRef;
typedef struct CGDataProvider* CGDataProviderRef;
typedef struct CGImage* CGImageRef;
typedef struct CGContext* CGContextRef;
typedef uint32_t CGBitmapInfo;
enum : uint32_t { kCGImageAlphaPremultipliedFirst = 2, kCGBitmapByteOrder32Little = 2 << 12 };
typedef int32_t CGColorRenderingIntent;
enum : int32_t { kCGRenderingIntentDefault = 0 };
typedef int32_t CGInterpolationQuality;
enum : int32_t { kCGInterpolationNone = 1 };
typedef int32_t CGBlendMode;
enum : int32_t { kCGBlendModeNormal = 0, kCGBlendModeCopy = 17 };
typedef void (*CGDataProviderReleaseDataCallback)(void* info, const void* data, size_t size);

extern "C" {
extern const CFStringRef kCGColorSpaceSRGB;
CGColorRef CGColorCreateSRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGColorRelease(CGColorRef color);
CGColorSpaceRef CGColorSpaceCreateWithName(CFStringRef name);
CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, size_t size,
                                               CGDataProviderReleaseDataCallback releaseData);
void CGDataProviderRelease(CGDataProviderRef provider);
CGImageRef CGImageCreate(size_t width, size_t height, size_t bitsPerComponent, size_t bitsPerPixel,
                         size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo bitmapInfo,
                         CGDataProviderRef provider, const CGFloat* decode, bool shouldInterpolate,
                         CGColorRenderingIntent intent);
void CGImageRelease(CGImageRef image);
void CGContextSetInterpolationQuality(CGContextRef c, CGInterpolationQuality quality);
void CGContextSetBlendMode(CGContextRef c, CGBlendMode mode);
void CGContextDrawImage(CGContextRef c, CGRect rect, CGImageRef image);
void CGContextSetFillColorWithColor(CGContextRef c, CGColorRef color);
void CGContextFillRect(CGContextRef c, CGRect rect);

// The premultiplied ARGB word the fake context fills with for `color`.
uint32_t QZFakePixelOf(CGColorRef color);

// Core Animation's clock: seconds of CLOCK_MONOTONIC.
CFTimeInterval CACurrentMediaTime(void);
}

// Core Animation. A layer keeps the pixels drawn into it, in device pixels, rows top down,
// premultiplied ARGB words like the compositor's; the outermost commit draws the rectangles
// marked since the last one.
@interface CALayer : NSObject {
  @public
    std::vector<uint32_t> pixels;
    int pixelWidth, pixelHeight;
    std::vector<CGRect> dirty;  // points, y up
    uint32_t backgroundPixel;
    CGRect _bounds;
    CGFloat _contentsScale;
    CGColorRef _backgroundColor;
    BOOL _opaque, _needsDisplayOnBoundsChange;
    NSDictionary* _actions;
    int displays;  // how often drawInContext: ran
}
+ (id)layer;
- (CGRect)bounds;
- (void)setBounds:(CGRect)bounds;
- (CGRect)frame;
- (void)setFrame:(CGRect)frame;
- (BOOL)isOpaque;
- (void)setOpaque:(BOOL)opaque;
- (BOOL)needsDisplayOnBoundsChange;
- (void)setNeedsDisplayOnBoundsChange:(BOOL)flag;
- (CGFloat)contentsScale;
- (void)setContentsScale:(CGFloat)scale;
- (CGColorRef)backgroundColor;
- (void)setBackgroundColor:(CGColorRef)color;
- (NSDictionary*)actions;
- (void)setActions:(NSDictionary*)actions;
- (void)setNeedsDisplay;
- (void)setNeedsDisplayInRect:(CGRect)rect;
- (void)drawInContext:(CGContextRef)context;
// Draws what is marked (the fakes' stand-in for Core Animation's commit).
- (void)displayMarked;
@end

@interface CATransaction : NSObject
+ (void)begin;
+ (void)commit;
+ (void)setDisableActions:(BOOL)flag;
@end

typedef struct CAFrameRateRange {
    float minimum, maximum, preferred;
} CAFrameRateRange;
extern "C" CAFrameRateRange CAFrameRateRangeMake(float minimum, float maximum, float preferred);

// Fires at 60 Hz while not paused, with the next refresh's time as its target.
@interface CADisplayLink : NSObject {
  @public
    id target;
    SEL selector;
    NSTimer* timer;
    CFTimeInterval _targetTimestamp;
    BOOL _paused;
    CAFrameRateRange _preferredFrameRateRange;
    int fired;  // unpaused refreshes delivered
}
- (void)addToRunLoop:(NSRunLoop*)runloop forMode:(NSString*)mode;
- (void)invalidate;
- (CFTimeInterval)targetTimestamp;
@property(getter=isPaused, nonatomic) BOOL paused;
- (CAFrameRateRange)preferredFrameRateRange;
- (void)setPreferredFrameRateRange:(CAFrameRateRange)range;
@end

// AppKit: a window with a backing scale, which a test can make throw; no main screen.
@interface NSWindow : NSObject {
  @public
    CGFloat scale;
    BOOL throws;  // backingScaleFactor throws std::bad_alloc
}
- (CGFloat)backingScaleFactor;
@end

@interface NSScreen : NSObject
+ (NSScreen*)mainScreen;
- (CGFloat)backingScaleFactor;
@end

// The screen-saver framework: a view with bounds, a window, a layer and the framework's
// animation timer, which calls -animateOneFrame every animationTimeInterval while animating.
@interface ScreenSaverView : NSObject {
  @public
    NSRect _bounds;
    NSWindow* _window;
    CALayer* _layer;
    BOOL _wantsLayer, _preview;
    NSTimeInterval _animationTimeInterval;
    NSTimer* animationTimer;
    int framesAsked;  // -animateOneFrame calls by the framework's timer
}
- (id)initWithFrame:(NSRect)frame isPreview:(BOOL)isPreview;
- (id)initWithCoder:(NSCoder*)decoder;
- (NSRect)bounds;
- (void)setFrameSize:(NSSize)size;
- (NSWindow*)window;
- (CALayer*)layer;
- (void)setLayer:(CALayer*)layer;
- (BOOL)wantsLayer;
- (void)setWantsLayer:(BOOL)flag;
- (BOOL)isPreview;
- (NSTimeInterval)animationTimeInterval;
- (void)setAnimationTimeInterval:(NSTimeInterval)interval;
- (void)startAnimation;
- (void)stopAnimation;
- (void)animateOneFrame;
- (void)viewDidChangeBackingProperties;
- (void)viewDidMoveToWindow;
- (CADisplayLink*)displayLinkWithTarget:(id)target selector:(SEL)selector;
- (BOOL)hasConfigureSheet;
- (NSWindow*)configureSheet;
// The tests' hands: puts the view in a window (or none) as AppKit would.
- (void)moveToWindow:(NSWindow*)window;
@end
