// SplitMix64: the one random source of a scene.
// Every draw's step count is part of the scene's reproducible sequence:
// next/unit take one step; nextInt one when n >= 2, else none; weighted one when some
// weight is positive, else none; shuffle count - 1 steps for two or more elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace orvane {

struct SplitMix64 {
    std::uint64_t state = 0;

    constexpr explicit SplitMix64(std::uint64_t seed = 0) : state(seed) {}

    // Advances the state first, then mixes the advanced state.
    constexpr std::uint64_t next() {
        state += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // The top 53 bits as an exact fraction in [0, 1).
    constexpr double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    // 0 ..< n by plain modulo (the bias is accepted); 0 without a step when n < 2.
    constexpr std::int64_t nextInt(std::int64_t n) {
        if (n < 2) return 0;
        return static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(n));
    }

    // An index chosen in proportion to the positive weights; none when no weight is positive.
    std::optional<std::size_t> weighted(std::span<const double> weights);

    // Fisher-Yates from the top down; j may equal i.
    template <typename T>
    void shuffle(std::vector<T>& list) {
        if (list.size() < 2) return;
        for (std::size_t i = list.size() - 1; i >= 1; --i) {
            auto j = static_cast<std::size_t>(nextInt(static_cast<std::int64_t>(i) + 1));
            if (j != i) std::swap(list[i], list[j]);
        }
    }

    friend constexpr bool operator==(const SplitMix64&, const SplitMix64&) = default;
};

}  // namespace orvane
