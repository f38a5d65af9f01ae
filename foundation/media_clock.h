// The media clock: seconds from a monotonic clock. Only hosts read it; everything else is
// handed the time.
#pragma once

namespace orvane {

double mediaTime();

}  // namespace orvane
