// The mixing step every 64-bit content digest chains (a layer's, a path's), so a digest made
// in one place can be folded into another as a single word.
#pragma once

#include <cstdint>

namespace orvane {

constexpr std::uint64_t digestSeed = 0x6a09e667f3bcc909ull;

// The running digest `state` with the word `v` folded in.
constexpr std::uint64_t mixDigest(std::uint64_t state, std::uint64_t v) {
    std::uint64_t z = state ^ v;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace orvane
