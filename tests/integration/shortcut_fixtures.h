// The scenes and the render the shortcut and grain-folding tests share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "compositor/compositor.h"
#include "foundation/random.h"
#include "geometry/block.h"
#include "scene/orvane_scene.h"
#include "tests/compositor/render_helpers.h"

namespace orvane::testing {

// A scene with blocks of every motif, one mid-turn, one under an iris, one under a wipe.
struct BusyScene {
    OrvaneScene scene;
    // In row-major order, so the index is row * cols + col; the constructor and the tests pick
    // blocks by index, and blocks[1] is the turning one.
    std::vector<BlockRef> blocks;

    BusyScene(Size size, double scale) : scene(size, scale, 7) {
        const auto& motifs = allMotifs();
        int n = 0;
        for (std::int64_t row = 0; row < scene.grid().rows; ++row) {
            for (std::int64_t col = 0; col < scene.grid().cols; ++col, ++n) {
                // The ink offsets 0, 1 and 3 stay distinct modulo 5, so a block never repeats an
                // ink index: n = 4 takes 4, 0 and 2.
                Spec spec{col,
                          row,
                          1,
                          motifs[n % motifCount],
                          {allInks[n % 5], allInks[(n + 1) % 5], allInks[(n + 3) % 5]},
                          n % 4};
                auto block =
                    std::make_shared<Block>(spec, scene.grid().frameFor(spec), scene.scale());
                scene.root()->sublayers().front()->addSublayer(block->layer);  // content
                blocks.push_back(block);
            }
        }
        const double side = blocks[0]->layer->bounds.size.width;
        // Runs from 0 to 1.3, so a render at 0.6 catches it mid-turn and one at 5.0 after its end;
        // before 0 the backwards fill holds the starting angle. The grid must yield at least four
        // blocks for this and the masks below.
        blocks[1]->art->addAnimation({KeyPath::rotationZ, 0, std::numbers::pi / 2, 0, 1.3,
                                      TimingFunction{0.72f, 0, 0.22f, 1}, FillMode::backwards},
                                     "turn");
        // The iris is centred on the block's {side, side} corner, so it must reach the opposite
        // corner, side * sqrt(2) away, to uncover the whole block; the extra 1 is margin.
        const double radius = side * std::sqrt(2.0) + 1;
        auto iris = solidLayer({}, black);
        iris->bounds = {{0, 0}, {2 * radius, 2 * radius}};
        iris->cornerRadius = radius;
        iris->position = {side, side};
        iris->addAnimation({KeyPath::scale, 0.0001, 1, 0, 1.15, TimingFunction{0.6f, 0, 0.28f, 1},
                            FillMode::backwards},
                           "reveal");
        blocks[2]->layer->mask = iris;
        auto wipe = solidLayer({}, black);
        wipe->bounds = {{0, 0}, {side, side}};
        // Anchor and position both lie on the y = 0 edge, which therefore stays put while scaleY
        // grows the mask across the block.
        wipe->anchorPoint = {0.5, 0};
        wipe->position = {side / 2, 0};
        wipe->addAnimation({KeyPath::scaleY, 0.0001, 1, 0, 1.15, TimingFunction{0.6f, 0, 0.28f, 1},
                            FillMode::backwards},
                           "reveal");
        blocks[3]->layer->mask = wipe;
    }
};

// Folding the grain into the fills changes soft edges by rounding; these tests hold the exact
// shortcuts to the literal path, so it is off unless asked for.
inline std::vector<std::uint32_t> render(const Layer& root, Size size, double scale, double t,
                                         bool shortcuts, std::optional<PixelRect> region = {},
                                         bool foldGrain = false) {
    // A new compositor for each call, so no state from an earlier render can affect the
    // comparison.
    Compositor c(static_cast<int>(std::ceil(size.width * scale)),
                 static_cast<int>(std::ceil(size.height * scale)), scale);
    c.setShortcutsEnabled(shortcuts);
    c.setGrainFoldingEnabled(foldGrain);
    // Both paths start from the same non-zero, translucent pixels, so a pixel that one path writes
    // and the other leaves alone shows up as a difference.
    std::fill(c.frame().data(), c.frame().data() + c.frame().pixels().size(), 0x80402010u);
    c.render(root, t, region);
    return c.frame().pixels();
}

}  // namespace orvane::testing
