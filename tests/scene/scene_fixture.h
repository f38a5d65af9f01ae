// A rig of the engine's inputs (grid, layers, blocks, timers, random source, composition) for
// driving one module at a time from a chosen state, as the scene wires them in a tick.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "scene/animations.h"
#include "scene/beat.h"
#include "scene/block_stage.h"
#include "scene/choosers.h"
#include "scene/composition.h"
#include "scene/line_events.h"
#include "scene/mosaic_layout.h"
#include "scene/orvane_scene.h"
#include "scene/symmetry.h"

namespace orvane::fixture {

struct Rig {
    Rig(Size size, double scale_, std::uint64_t seed)
        : grid(Grid::forScreen(size, std::max(1.0, scale_))),
          scale(std::max(1.0, scale_)),
          rng(seed) {
        root->setFrame({{0, 0}, size});
        root->backgroundColor = colorOf(Ink::paper);
        root->masksToBounds = true;
        content->setFrame(root->bounds);
        root->addSublayer(content);
    }
    Rig(const Rig&) = delete;

    Grid grid;
    double scale;
    LayerRef root = Layer::make("root");
    LayerRef content = Layer::make("content");
    std::vector<BlockRef> blocks;
    TimerQueue timers;
    SplitMix64 rng;
    Composition composition;
    Style& style = composition.style;
    Palette& palette = composition.palette;
    std::vector<Motif>& vocabulary = composition.vocabulary;

    BlockStage stage(std::vector<BlockAction>* log = nullptr) {
        return {blocks, *content, grid, scale, timers, log};
    }
    BeatInputs beatInputs() { return {rng, composition, grid, stage()}; }
    Choosers choose() { return {rng, palette, vocabulary}; }

    // The modules, wired to this rig.
    Motif tileMotif() { return choose().tileMotif(); }
    Motif heroMotif() { return choose().heroMotif(); }
    Ink figure(std::span<const Ink> on, std::span<const Ink> excluding) {
        return choose().figure(on, excluding);
    }
    Colors colors(std::span<const Ink> avoiding) { return choose().colors(avoiding); }
    std::vector<Spec> mosaicLayout() {
        Choosers choosers = choose();
        return orvane::mosaicLayout(rng, choosers, grid);
    }
    std::vector<Spec> patternLayout(Motif motif) {
        return orvane::patternLayout(rng, palette, grid, motif);
    }
    CompositionReport recompose(double at) {
        return orvane::recompose(rng, composition, stage(), at);
    }
    Line randomLine() { return orvane::randomLine(rng, grid, blocks); }
    bool turnScatter(double at) { return orvane::turnScatter(rng, stage(), at); }
    BeatReport beat(double at) { return orvane::beat(beatInputs(), at); }
    bool runEvent(BeatEvent event, double at) { return orvane::runEvent(event, beatInputs(), at); }
    bool lineTurn(double at) { return orvane::lineTurn(beatInputs(), at); }
    bool scatterReplace(double at) { return orvane::scatterReplace(beatInputs(), at); }
    bool motifWave(double at) { return orvane::motifWave(beatInputs(), at); }
    bool lineRecolor(double at) { return orvane::lineRecolor(beatInputs(), at); }
    bool ripple(double at) { return orvane::ripple(beatInputs(), at); }
    bool figureSwap(double at) { return orvane::figureSwap(beatInputs(), at); }
    std::vector<Ink> avoidList(const Block& block) { return stage().avoidList(block); }
    bool replace(const BlockRef& old, const Spec& spec, Reveal kind, double at) {
        return stage().replace(old, spec, kind, at);
    }
};

// 1920 x 1080 at 2: a 9 x 5 grid, whole columns 1..<8, all rows whole.
inline std::unique_ptr<Rig> screenScene(std::uint64_t seed = 1) {
    return std::make_unique<Rig>(Size{1920, 1080}, 2, seed);
}

// A grid of cols x rows cells of 8 points at scale 1, every line whole (for cols, rows < 5
// the 8-point minimum sets the cell).
inline std::unique_ptr<Rig> tinyScene(std::int64_t cols, std::int64_t rows,
                                      std::uint64_t seed = 1) {
    return std::make_unique<Rig>(
        Size{8.0 * static_cast<double>(cols), 8.0 * static_cast<double>(rows)}, 1, seed);
}

inline Spec tile(std::int64_t col, std::int64_t row, Motif motif, Colors colors = {},
                 std::int64_t turns = 0) {
    return Spec{col, row, 1, motif, colors, turns};
}

// Puts blocks for `specs` on screen as the rig's list, idle.
inline void placeBlocks(Rig& rig, const std::vector<Spec>& specs) {
    rig.blocks.clear();
    for (const Spec& spec : specs) {
        BlockRef block = rig.stage().make(spec);
        rig.content->addSublayer(block->layer);
        rig.blocks.push_back(block);
    }
}

// Every cell a tile of `motif`, row-major.
inline void fillGrid(Rig& rig, Motif motif, Colors colors = {}) {
    std::vector<Spec> specs;
    for (std::int64_t r = 0; r < rig.grid.rows; ++r)
        for (std::int64_t c = 0; c < rig.grid.cols; ++c) specs.push_back(tile(c, r, motif, colors));
    placeBlocks(rig, specs);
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
