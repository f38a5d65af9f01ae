// Asking ahead for frame rows. Internal to the compositor.
//
// A frame's rows lie a frame's width apart, too far for the hardware to fetch the next one
// while this one is done, and after a sleep none of them is in the cache: row loops ask for
// the row after next.
#pragma once

#include <cstddef>

namespace orvane::compositing {

constexpr int prefetchRows = 2;

// Asks for the cache lines of `bytes` bytes from `from`, to read or (with `forWriting`) write.
template <bool forWriting = false>
inline void prefetchBytes(const void* from, std::ptrdiff_t bytes) {
    const auto* p = static_cast<const char*>(from);
    for (std::ptrdiff_t offset = 0; offset < bytes; offset += 64)
        __builtin_prefetch(p + offset, forWriting ? 1 : 0);
}

}  // namespace orvane::compositing
