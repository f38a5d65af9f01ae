// The backing scale a desktop's settings give, kept to what screens have. An absurd setting
// (Xft.dpi 200000 is scale 2083) would make the window a fraction of a point wide and show
// nothing; clamped, the show runs, and stderr says once what was changed.
#pragma once

namespace orvane {

// Scales 1 (96 dpi) to 4 (384 dpi): from ordinary monitors past the densest laptop screens.
inline constexpr double minDisplayScale = 1;
inline constexpr double maxDisplayScale = 4;

// `scale` within [minDisplayScale, maxDisplayScale] (NaN becomes 1); the first clamp prints
// one line naming `source`.
double saneDisplayScale(double scale, const char* source);

}  // namespace orvane
