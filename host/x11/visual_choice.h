// The X visuals orvane draws on, TrueColor of depth 15, 16, 24 or 30 (and 32), and the one its
// own window takes as -visual asks.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

#include "host/hack_arguments.h"

namespace orvane {

// What the refusals name as drawable.
inline constexpr const char* drawableVisuals = "TrueColor visuals of depth 15, 16, 24 or 30";

// "a PseudoColor visual of depth 8"
std::string describeVisual(const XVisualInfo& info);

// Whether we can draw on this visual: TrueColor at a depth whose pixel layout we write (also
// 32, the compositing managers' visual with alpha, drawn opaque).
bool isDrawable(Display* display, const XVisualInfo& info);

// The server's description of one of its visuals.
XVisualInfo visualInfoOf(Display* display, Visual* visual);

// The visual for a window of our own, as -visual asks. Throws InvalidInput with one line when
// the visual asked for, or every visual of the screen, is one we cannot draw on.
XVisualInfo chooseVisual(Display* display, int screen, const VisualRequest& request);

}  // namespace orvane
