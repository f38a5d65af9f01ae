// Declarations for checking, not an implementation: exactly the Core Animation API that
// host/mac/QZOrvaneSaverView.mm uses, with the signatures of Apple's macOS 14 SDK.
// Nothing here links or runs.
#pragma once

#import <CoreFoundation/CoreFoundation.h>
#import <CoreGraphics/CoreGraphics.h>
#import <Foundation/Foundation.h>

// Seconds on the same host clock as a display link's timestamps, so the two can be compared
// directly.
extern "C" CFTimeInterval CACurrentMediaTime(void);

// NSNull adopts this protocol below so that a null object type-checks as a value in a layer's
// actions dictionary, where it turns off the implicit animation for its key.
@protocol CAAction
- (void)runActionForKey:(NSString* _Nonnull)event
                 object:(id _Nonnull)anObject
              arguments:(NSDictionary* _Nullable)dict;
@end

@interface NSNull (CAActionAdditions) <CAAction>
@end

@interface CALayer : NSObject
+ (instancetype _Nonnull)layer;
@property CGRect bounds;
@property CGRect frame;
@property(getter=isOpaque) BOOL opaque;
@property BOOL needsDisplayOnBoundsChange;
// Pixels per point: bounds of 100 x 50 points at a scale of 2 are backed by 200 x 100 pixels.
@property CGFloat contentsScale;
@property(nullable) CGColorRef backgroundColor;
@property(nullable, copy) NSDictionary<NSString*, id<CAAction>>* actions;
- (void)setNeedsDisplay;
- (void)setNeedsDisplayInRect:(CGRect)r;
- (void)drawInContext:(CGContextRef _Nonnull)ctx;
@end

@interface CATransaction : NSObject
+ (void)begin;
+ (void)commit;
+ (void)setDisableActions:(BOOL)flag;
@end

typedef struct CAFrameRateRange {
    float minimum;
    float maximum;
    float preferred;
} CAFrameRateRange;
extern "C" CAFrameRateRange CAFrameRateRangeMake(float minimum, float maximum, float preferred);

// A link retains its target until invalidate, so a target that also owns the link cannot be freed
// before that call; pausing is not enough.
@interface CADisplayLink : NSObject
- (void)addToRunLoop:(NSRunLoop* _Nonnull)runloop forMode:(NSRunLoopMode _Nonnull)mode;
- (void)invalidate;
@property(readonly, nonatomic) CFTimeInterval targetTimestamp;
@property(getter=isPaused, nonatomic) BOOL paused;
@property(nonatomic) CAFrameRateRange preferredFrameRateRange;
@end
