/*
 * Reads the steady clock as fractional seconds, unaffected by wall-clock changes.
 */
#include "foundation/media_clock.h"

#include <chrono>

namespace orvane {

double mediaTime() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace orvane
