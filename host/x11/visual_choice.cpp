/*
 * Decides which of a screen's visuals can be drawn on and picks one for a new window. The test
 * combines the visual's class and depth with the server's pixel size for that depth, and leaves
 * the channel masks to TrueColorFormat. The choice lists the screen's visuals, then honours an
 * exact id, keeps a drawable default, or ranks the candidates, throwing InvalidInput when none
 * will do.
 */
#include "host/x11/visual_choice.h"

#include <bit>
#include <cstdio>
#include <tuple>
#include <vector>

#include "foundation/error.h"
#include "host/x11/truecolor_format.h"

namespace orvane {

namespace {

std::string hexId(unsigned long id) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", id);
    return text;
}

const char* visualClassName(int visualClass) {
    switch (visualClass) {
        case StaticGray:
            return "StaticGray";
        case GrayScale:
            return "GrayScale";
        case StaticColor:
            return "StaticColor";
        case PseudoColor:
            return "PseudoColor";
        case TrueColor:
            return "TrueColor";
        case DirectColor:
            return "DirectColor";
        default:
            return "unknown";
    }
}

// Depth alone does not give a pixel's size in memory: depth 24 is commonly stored in 32 bits.
// Returns 0 for a depth the server does not list, which TrueColorFormat::of then refuses.
int bitsPerPixelAt(Display* display, int depth) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = 0;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
    if (formats) XFree(formats);
    return bits;
}

}  // namespace

std::string describeVisual(const XVisualInfo& info) {
    return std::string("a ") + visualClassName(info.c_class) + " visual of depth " +
           std::to_string(info.depth);
}

bool isDrawable(Display* display, const XVisualInfo& info) {
    if (info.c_class != TrueColor) return false;
    if (info.depth != 15 && info.depth != 16 && info.depth != 24 && info.depth != 30 &&
        info.depth != 32)
        return false;
    // Only whether a format exists matters here, so the byte order passed is a placeholder; the
    // real one is known once there is an image.
    return TrueColorFormat::of({std::uint32_t(info.red_mask), std::uint32_t(info.green_mask),
                                std::uint32_t(info.blue_mask)},
                               info.depth, bitsPerPixelAt(display, info.depth), false)
        .has_value();
}

XVisualInfo visualInfoOf(Display* display, Visual* visual) {
    XVisualInfo wanted{};
    wanted.visualid = XVisualIDFromVisual(visual);
    int count = 0;
    XVisualInfo* found = XGetVisualInfo(display, VisualIDMask, &wanted, &count);
    if (!found || count == 0) throw Error("the X server does not describe its own visual");
    XVisualInfo info = found[0];
    XFree(found);
    return info;
}

XVisualInfo chooseVisual(Display* display, int screen, const VisualRequest& request) {
    XVisualInfo wanted{};
    wanted.screen = screen;
    int count = 0;
    XVisualInfo* listed = XGetVisualInfo(display, VisualScreenMask, &wanted, &count);
    // A null list makes an empty vector, which leads to the refusals below.
    std::vector<XVisualInfo> visuals(listed, listed + (listed ? count : 0));
    if (listed) XFree(listed);
    const XVisualInfo screenDefault = visualInfoOf(display, DefaultVisual(display, screen));

    if (request.kind == VisualRequest::Kind::id) {
        for (const XVisualInfo& info : visuals) {
            if (info.visualid != request.id) continue;
            // A visual asked for by id is refused when unsuitable, never replaced by another.
            if (!isDrawable(display, info))
                throw InvalidInput("-visual " + hexId(request.id) + " is " + describeVisual(info) +
                                   "; orvane draws only on " + drawableVisuals);
            return info;
        }
        throw InvalidInput("-visual " + hexId(request.id) + ": the screen has no such visual");
    }
    const bool preferDefault = request.kind != VisualRequest::Kind::best;
    if (preferDefault && isDrawable(display, screenDefault)) return screenDefault;
    // The most bits of colour; for as many, not the one with alpha, then the default.
    auto rank = [&](const XVisualInfo& info) {
        // Tuples compare left to right. Masks of 10 bits a channel count 30 and beat 8 bits a
        // channel, 24. A depth-32 visual with 8-bit channels also counts 24, so the second element
        // puts it behind depth 24.
        return std::tuple(std::popcount(info.red_mask | info.green_mask | info.blue_mask),
                          info.depth != 32, info.visualid == screenDefault.visualid);
    };
    const XVisualInfo* best = nullptr;
    // The strict comparison keeps the earlier visual on a tie. `best` points into `visuals`, so
    // the result is returned by value.
    for (const XVisualInfo& info : visuals)
        if (isDrawable(display, info) && (!best || rank(info) > rank(*best))) best = &info;
    if (!best)
        throw InvalidInput("the screen has no visual orvane can draw on (its default is " +
                           describeVisual(screenDefault) + "); orvane draws only on " +
                           drawableVisuals);
    return *best;
}

}  // namespace orvane
