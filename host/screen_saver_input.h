// What ends a show that behaves as a screen saver (a full-screen window, Orvane.scr): any key,
// any click, or real mouse movement. Every host that quits on input keeps to these numbers.
#pragma once

namespace orvane {

// Motion within this many pixels (points where the window system counts in points) of where
// the pointer rested is a jitter, or the system placing the pointer as the window opens.
inline constexpr double realMotionPixels = 8;
// Input this soon after the window opens is the window system settling, not the user.
inline constexpr double inputGraceSeconds = 0.5;

}  // namespace orvane
