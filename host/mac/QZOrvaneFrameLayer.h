// The backing layer of the macOS screen-saver view (QZOrvaneSaverView.mm).
#pragma once

#import <QuartzCore/QuartzCore.h>

#include "foundation/coordinates.h"
#include "host/presenter.h"

// The view's backing layer: draws the presenter's current frame, and only the parts that
// were invalidated, from an image that wraps the frame's pixels without copying them.
// Instance variables are declared in the interface, where GCC's Objective-C++ (which runs
// the view in tests/mac/) takes them too.
@interface QZOrvaneFrameLayer : CALayer {
    const orvane::Presenter* _presenter;
    // Reads the frame's pixels in place; remade when the frame's buffer moves or resizes.
    CGDataProviderRef _pixels;
    const void* _pixelsAddress;
    size_t _pixelsLength;
}
// Where the frame comes from; the view clears it before the presenter goes away.
@property(nonatomic) const orvane::Presenter* presenter;
@end

// A layer rectangle (points, y up) as Core Graphics spells it.
inline CGRect cgRectOf(const orvane::Rect& rect) {
    return CGRectMake(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}
