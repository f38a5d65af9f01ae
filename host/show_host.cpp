#include "host/show_host.h"

#include <algorithm>
#include <cmath>

namespace orvane {

int millisecondsUntil(double deadline, double now) {
    const double seconds = deadline - now;
    if (!(seconds > 0)) return 0;
    // Callers wait at most one tick interval; the cap only keeps the conversion defined.
    return int(std::ceil(std::min(seconds, 3600.0) * 1000));
}

}  // namespace orvane
