// The macOS view's backing layer: the presenter's frame, drawn where it changed.
#import "QZOrvaneFrameLayer.h"

#import <Foundation/Foundation.h>

#include <cstddef>

#include "compositor/frame.h"
#include "host/layer_rect.h"

namespace {

// The compositor's pixels: premultiplied ARGB words in native (little-endian) order.
constexpr CGBitmapInfo kFrameBitmapInfo =
    kCGBitmapByteOrder32Little | static_cast<CGBitmapInfo>(kCGImageAlphaPremultipliedFirst);

CGColorSpaceRef frameColorSpace() {
    static const CGColorSpaceRef space = CGColorSpaceCreateWithName(kCGColorSpaceSRGB);
    return space;
}

}  // namespace

@implementation QZOrvaneFrameLayer
@synthesize presenter = _presenter;

- (void)dealloc {
    if (_pixels) CGDataProviderRelease(_pixels);
}

- (void)setPresenter:(const orvane::Presenter*)presenter {
    _presenter = presenter;
    if (presenter) return;
    // The pixels go with the presenter; the paper is drawn in their place.
    if (_pixels) CGDataProviderRelease(_pixels);
    _pixels = nullptr;
    _pixelsAddress = nullptr;
    _pixelsLength = 0;
    [self setNeedsDisplay];
}

- (void)drawInContext:(CGContextRef)context {
    const orvane::Frame* frame = _presenter ? _presenter->frame() : nullptr;
    if (!frame || frame->width() == 0 || frame->height() == 0) {
        // An opaque layer's store is not cleared before drawing.
        CGContextSetFillColorWithColor(context, self.backgroundColor);
        CGContextFillRect(context, self.bounds);
        return;
    }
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
    CGImageRef image = CGImageCreate(
        size_t(frame->width()), size_t(frame->height()), 8, 32, size_t(frame->strideBytes()),
        frameColorSpace(), kFrameBitmapInfo, _pixels, nullptr, false, kCGRenderingIntentDefault);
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
