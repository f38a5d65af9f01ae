/*
 * Clamps a scale to the allowed range and reports the first change once per process.
 */
#include "host/x11/display_scale.h"

#include <cmath>
#include <cstdio>

namespace orvane {

double saneDisplayScale(double scale, const char* source) {
    // NaN compares false with both bounds and would pass through the clamp, so it is replaced
    // first.
    double sane = std::isnan(scale) ? minDisplayScale : scale;
    sane = sane < minDisplayScale   ? minDisplayScale
           : sane > maxDisplayScale ? maxDisplayScale
                                    : sane;
    static bool told = false;
    if (sane != scale && !told) {
        told = true;
        std::fprintf(stderr, "orvane: %s gives a display scale of %g; using %g\n", source, scale,
                     sane);
    }
    return sane;
}

}  // namespace orvane
