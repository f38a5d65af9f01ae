// Declarations for checking, not an implementation: exactly the ScreenSaverView API that
// host/mac/QZOrvaneSaverView.mm uses, with the signatures of Apple's macOS 14 SDK.
// Nothing here links or runs.
#pragma once

#import <AppKit/AppKit.h>

@interface ScreenSaverView : NSView
- (nullable instancetype)initWithFrame:(NSRect)frame isPreview:(BOOL)isPreview;
- (nullable instancetype)initWithCoder:(NSCoder* _Nonnull)decoder;
@property NSTimeInterval animationTimeInterval;
- (void)startAnimation;
- (void)stopAnimation;
- (void)animateOneFrame;
@property(readonly) BOOL hasConfigureSheet;
@property(readonly, strong, nullable) NSWindow* configureSheet;
@property(readonly, getter=isPreview) BOOL preview;
@end
