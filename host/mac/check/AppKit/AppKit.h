// Declarations for checking, not an implementation: GNUstep's AppKit plus the parts of Apple's
// macOS 14 AppKit that host/mac/QZOrvaneSaverView.mm uses and GNUstep lacks (layer hosting,
// backing-property changes, a view's display link), with Apple's signatures.
// Nothing here links or runs.
#pragma once

#include_next <AppKit/AppKit.h>

@class CALayer;
@class CADisplayLink;

@interface NSView (QZCheckAppleAdditions)
@property BOOL wantsLayer;
@property(nullable, strong) CALayer* layer;
- (void)viewDidChangeBackingProperties;
- (CADisplayLink* _Nonnull)displayLinkWithTarget:(id _Nonnull)target
                                        selector:(SEL _Nonnull)selector;
@end
