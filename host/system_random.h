// Seeds from the operating system's random source: getrandom on Linux, arc4random_buf on
// Apple systems, BCryptGenRandom on Windows. Never the scene's own generator, so every scene starts
// somewhere new.
#pragma once

#include <cstdint>

namespace orvane {

// Eight bytes from the kernel; throws std::system_error if the source is unavailable.
std::uint64_t systemRandomSeed();

}  // namespace orvane
