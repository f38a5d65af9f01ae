// How long a test gives a program to do what it promises to do within a second (end on a stop
// signal): one second in the release build, where the promise is tested as made. An
// instrumented build (AddressSanitizer and UndefinedBehaviorSanitizer, ORVANE_INSTRUMENTED)
// runs several times slower, and on a busy machine slower still: there the test shows the
// program ends at all, not how fast.
#pragma once

#include <chrono>

namespace orvane::testing {

#if defined(ORVANE_INSTRUMENTED)
inline constexpr std::chrono::duration<double> promisedSecond{10.0};
#else
inline constexpr std::chrono::duration<double> promisedSecond{1.0};
#endif

}  // namespace orvane::testing
