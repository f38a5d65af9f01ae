// Small scenes in chosen states for driving one engine step at a time.
#pragma once

#include <memory>
#include <vector>

#include "scene/orvane_scene.h"

namespace orvane::fixture {

// 1920 x 1080 at 2: a 9 x 5 grid, whole columns 1..<8, all rows whole.
inline std::unique_ptr<OrvaneScene> screenScene(std::uint64_t seed = 1) {
    return std::make_unique<OrvaneScene>(Size{1920, 1080}, 2, seed);
}

// A grid of cols x rows cells of 8 points at scale 1, every line whole (for cols, rows < 5
// the 8-point minimum sets the cell).
inline std::unique_ptr<OrvaneScene> tinyScene(std::int64_t cols, std::int64_t rows,
                                              std::uint64_t seed = 1) {
    return std::make_unique<OrvaneScene>(
        Size{8.0 * static_cast<double>(cols), 8.0 * static_cast<double>(rows)}, 1, seed);
}

inline Spec tile(std::int64_t col, std::int64_t row, Motif motif, Colors colors = {},
                 std::int64_t turns = 0) {
    return Spec{col, row, 1, motif, colors, turns};
}

// Puts blocks for `specs` on screen as the scene's list, idle.
inline void placeBlocks(OrvaneScene& scene, const std::vector<Spec>& specs) {
    scene.blocks.clear();
    for (const Spec& spec : specs) {
        auto block = std::make_shared<Block>(spec, scene.frameFor(spec), scene.scale);
        scene.content->addSublayer(block->layer);
        scene.blocks.push_back(block);
    }
}

// Every cell a tile of `motif`, row-major.
inline void fillGrid(OrvaneScene& scene, Motif motif, Colors colors = {}) {
    std::vector<Spec> specs;
    for (std::int64_t r = 0; r < scene.rows; ++r)
        for (std::int64_t c = 0; c < scene.cols; ++c) specs.push_back(tile(c, r, motif, colors));
    placeBlocks(scene, specs);
}

// The first seed whose generator satisfies `wanted` (for steering a draw in a fixture).
template <typename Predicate>
std::uint64_t seedWhere(Predicate wanted) {
    for (std::uint64_t seed = 1;; ++seed) {
        SplitMix64 probe(seed);
        if (wanted(probe)) return seed;
    }
}

// Steps the generator takes from `before` to `after` (small counts only).
inline int stepsBetween(SplitMix64 before, const SplitMix64& after, int limit = 10000) {
    for (int n = 0; n <= limit; ++n) {
        if (before == after) return n;
        before.next();
    }
    return -1;
}

}  // namespace orvane::fixture
