// Declarations for checking, not an implementation: exactly the Core Graphics API that
// host/mac/QZOrvaneSaverView.mm uses, with the signatures and enumeration types of Apple's
// macOS 14 SDK (in C++, CF_OPTIONS makes an anonymous enum and CF_ENUM a named one, so mixing
// them is diagnosed as on a Mac). Nothing here links or runs.
#pragma once

#include <stddef.h>
#include <stdint.h>

#import <CoreFoundation/CoreFoundation.h>
#import <Foundation/Foundation.h>

// On Apple NSPoint, NSSize and NSRect are these types; GNUstep defines the NS ones, so the
// check makes them one type the other way round. CGFloat comes from GNUstep.
typedef NSPoint CGPoint;
typedef NSSize CGSize;
typedef NSRect CGRect;
static inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
    CGRect rect;
    rect.origin.x = x;
    rect.origin.y = y;
    rect.size.width = width;
    rect.size.height = height;
    return rect;
}

typedef struct CGColor* CGColorRef;
typedef struct CGColorSpace* CGColorSpaceRef;
typedef struct CGDataProvider* CGDataProviderRef;
typedef struct CGImage* CGImageRef;
typedef struct CGContext* CGContextRef;

extern "C" {

CGColorRef _Nonnull CGColorCreateSRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGColorRelease(CGColorRef _Nullable color);

extern const CFStringRef _Nonnull kCGColorSpaceSRGB;
CGColorSpaceRef _Nullable CGColorSpaceCreateWithName(CFStringRef _Nullable name);

typedef void (*CGDataProviderReleaseDataCallback)(void* _Nullable info, const void* _Nonnull data,
                                                  size_t size);
CGDataProviderRef _Nullable CGDataProviderCreateWithData(
    void* _Nullable info, const void* _Nullable data, size_t size,
    CGDataProviderReleaseDataCallback _Nullable releaseData);
void CGDataProviderRelease(CGDataProviderRef _Nullable provider);

typedef enum CGImageAlphaInfo : uint32_t CGImageAlphaInfo;
enum CGImageAlphaInfo : uint32_t {
    kCGImageAlphaNone,
    kCGImageAlphaPremultipliedLast,
    kCGImageAlphaPremultipliedFirst,
    kCGImageAlphaLast,
    kCGImageAlphaFirst,
    kCGImageAlphaNoneSkipLast,
    kCGImageAlphaNoneSkipFirst,
    kCGImageAlphaOnly
};
typedef enum CGImageByteOrderInfo : uint32_t CGImageByteOrderInfo;
enum CGImageByteOrderInfo : uint32_t {
    kCGImageByteOrderMask = 0x7000,
    kCGImageByteOrderDefault = (0 << 12),
    kCGImageByteOrder16Little = (1 << 12),
    kCGImageByteOrder32Little = (2 << 12),
    kCGImageByteOrder16Big = (3 << 12),
    kCGImageByteOrder32Big = (4 << 12)
};
typedef uint32_t CGBitmapInfo;
enum : uint32_t {
    kCGBitmapAlphaInfoMask = 0x1F,
    kCGBitmapByteOrderMask = kCGImageByteOrderMask,
    kCGBitmapByteOrderDefault = kCGImageByteOrderDefault,
    kCGBitmapByteOrder32Little = kCGImageByteOrder32Little,
    kCGBitmapByteOrder32Big = kCGImageByteOrder32Big
};
typedef enum CGColorRenderingIntent : int32_t CGColorRenderingIntent;
enum CGColorRenderingIntent : int32_t {
    kCGRenderingIntentDefault,
    kCGRenderingIntentAbsoluteColorimetric,
    kCGRenderingIntentRelativeColorimetric,
    kCGRenderingIntentPerceptual,
    kCGRenderingIntentSaturation
};
CGImageRef _Nullable CGImageCreate(size_t width, size_t height, size_t bitsPerComponent,
                                   size_t bitsPerPixel, size_t bytesPerRow,
                                   CGColorSpaceRef _Nullable space, CGBitmapInfo bitmapInfo,
                                   CGDataProviderRef _Nullable provider,
                                   const CGFloat* _Nullable decode, bool shouldInterpolate,
                                   CGColorRenderingIntent intent);
void CGImageRelease(CGImageRef _Nullable image);

typedef enum CGInterpolationQuality : int32_t CGInterpolationQuality;
enum CGInterpolationQuality : int32_t {
    kCGInterpolationDefault = 0,
    kCGInterpolationNone = 1,
    kCGInterpolationLow = 2,
    kCGInterpolationMedium = 4,
    kCGInterpolationHigh = 3
};
typedef enum CGBlendMode : int32_t CGBlendMode;
enum CGBlendMode : int32_t { kCGBlendModeNormal = 0, kCGBlendModeCopy = 17 };
void CGContextSetInterpolationQuality(CGContextRef _Nullable c, CGInterpolationQuality quality);
void CGContextSetBlendMode(CGContextRef _Nullable c, CGBlendMode mode);
void CGContextDrawImage(CGContextRef _Nullable c, CGRect rect, CGImageRef _Nullable image);
void CGContextSetFillColorWithColor(CGContextRef _Nullable c, CGColorRef _Nullable color);
void CGContextFillRect(CGContextRef _Nullable c, CGRect rect);

}  // extern "C"
