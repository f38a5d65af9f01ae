// A turning block's art written row by row, only where it moved, frame after frame: the
// pixels drawing it afresh gives.
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "compositor/compositor.h"
#include "foundation/random.h"
#include "geometry/block.h"
#include "scene/orvane_scene.h"
#include "tests/compositor/render_helpers.h"
#include "tests/integration/shortcut_fixtures.h"

namespace orvane {
namespace {

using namespace orvane::testing;

// A whole frame drawn by a new compositor asked what changed: such a pass draws a turning
// block row by row, and holds nothing from an earlier frame.
std::vector<std::uint32_t> freshFrameAskedForChanges(const Layer& root, int width, int height,
                                                     double scale, double t) {
    Compositor c(width, height, scale);
    const PixelRect whole{0, 0, width, height};
    std::vector<PixelRect> changed;
    c.render(root, t, std::span(&whole, 1), {}, &changed);
    return c.frame().pixels();
}

TEST(GrainFolding, TurningArtIsWrittenRowByRowAndOnlyWhereItMoves) {
    // The mid-turn block of a real scene, redrawn a moment later: its art is composed a row at
    // a time and written back where it differs, and the pass says which tiles changed.
    // Blocks of about 100 and 136 pixels, on whole pixels, several tiles a side; near the end
    // of the turn, where it moves slowly.
    for (double scale : {3.0, 4.0}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        const Size size{300, 170};
        BusyScene busy(size, scale);
        const Layer& root = *busy.scene.root();
        const int width = int(std::ceil(size.width * scale));
        const int height = int(std::ceil(size.height * scale));
        auto fullFrame = [&](double t) {
            return freshFrameAskedForChanges(root, width, height, scale, t);
        };
        const Affine device{scale, 0, 0, -scale, 0, double(height)};
        const Layer& content = *root.sublayers().front();
        const Layer& turning = *busy.blocks[1]->layer;
        const Affine m =
            turning.transformAt(0, content.transformAt(0, root.transformAt(0, device)));
        const PixelRect box = PixelRect::covering(m.applyToBox(Extent::of(turning.bounds)), 0)
                                  .intersected({0, 0, width, height});

        Compositor c(width, height, scale);
        c.render(root, 1.2);
        const std::vector<std::uint32_t> before = c.frame().pixels();
        std::vector<PixelRect> changed;
        ASSERT_TRUE(c.render(root, 1.21, std::span(&box, 1), {}, &changed));
        const std::vector<std::uint32_t> after = c.frame().pixels();

        // The same pixels as a full frame: drawn layer by layer (an empty layer beside the
        // shapes sends the block that way) and the row-by-row way alike.
        const std::vector<std::uint32_t> rowByRow = fullFrame(1.21);
        auto aside = Layer::make();
        busy.blocks[1]->art->addSublayer(aside);
        const std::vector<std::uint32_t> layerByLayer = fullFrame(1.21);
        aside->removeFromSuperlayer();
        EXPECT_TRUE(rowByRow == layerByLayer);
        for (int y = box.y; y < box.bottom(); ++y)
            for (int x = box.x; x < box.right(); ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
                ASSERT_EQ(after[i], rowByRow[i]) << x << "," << y;
            }

        // Copying only the changed boxes over the old frame gives the new one; they are a
        // small part of the block.
        std::vector<std::uint32_t> screen = before;
        std::int64_t changedPixels = 0;
        for (const PixelRect& r : changed) {
            ASSERT_TRUE(box.contains(r));
            changedPixels += std::int64_t(r.width) * r.height;
            for (int y = r.y; y < r.bottom(); ++y)
                for (int x = r.x; x < r.right(); ++x) {
                    const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
                    screen[i] = after[i];
                }
        }
        EXPECT_TRUE(screen == after);
        EXPECT_GT(changedPixels, 0);
        EXPECT_LT(changedPixels, std::int64_t(box.width) * box.height * 3 / 4);
    }
}

TEST(GrainFolding, TurningArtRedrawnFrameAfterFrameComesOutAsDrawnAfresh) {
    // Frame after frame, a turning block is composed only where its edges swept since the
    // last frame, over what the frame still holds, and a still neighbour in the same damage is
    // not copied again from its raster while the frame holds it. Whatever the steps in time,
    // however the damage cuts the block, and whatever else drew there in between, the pixels
    // must be those of a fresh drawing, and the changed boxes must hold every change.
    const double scale = 3;
    const Size size{300, 170};
    BusyScene busy(size, scale);
    Layer& content = *busy.scene.root()->sublayers().front();
    const Layer& root = *busy.scene.root();
    const int width = int(std::ceil(size.width * scale));
    const int height = int(std::ceil(size.height * scale));
    auto boxOf = [&](const Layer& block) {
        const Rect f = block.frame();
        return PixelRect::fromEdges(
            int(std::lround(f.minX() * scale)), int(std::lround(height - f.maxY() * scale)),
            int(std::lround(f.maxX() * scale)), int(std::lround(height - f.minY() * scale)));
    };
    const PixelRect turning = boxOf(*busy.blocks[1]->layer);
    const PixelRect both = turning.united(boxOf(*busy.blocks[0]->layer));
    auto fresh = [&](double t) { return freshFrameAskedForChanges(root, width, height, scale, t); };

    Compositor live(width, height, scale);
    live.setBackingStoresEnabled(true);
    live.render(root, 0.9);
    std::vector<std::uint32_t> screen = live.frame().pixels();
    // Something else drawing over both blocks for a frame: a patch across their edge (opaque,
    // so that the grain is still folded and the neighbour's raster is the same).
    const Rect a = busy.blocks[0]->layer->frame(), b = busy.blocks[1]->layer->frame();
    auto veil = solidLayer(
        {{a.maxX() - a.size.width / 3, a.minY() + a.size.height / 3},
         {b.minX() + b.size.width / 3 - (a.maxX() - a.size.width / 3), a.size.height / 3}},
        Color{0.2, 0.3, 0.9, 1});
    const PixelRect top{turning.x, turning.y, turning.width, turning.height / 2};
    const PixelRect bottom =
        PixelRect::fromEdges(turning.x, top.bottom(), turning.right(), turning.bottom());
    const PixelRect leftPart{turning.x, turning.y, turning.width * 3 / 5, turning.height};
    struct Step {
        double t;
        std::vector<PixelRect> regions;
        bool veiled = false;
    };
    std::vector<Step> steps;
    for (int k = 1; k <= 8; ++k) steps.push_back({0.9 + k / 60.0, {both}});
    steps.push_back({1.0, {top, bottom}});  // in two bands
    steps.push_back({1.02, {leftPart}});    // in part
    steps.push_back({1.04, {both}});        // whole again over the part left out
    steps.push_back({1.0401, {both}});      // a tiny step
    steps.push_back({1.06, {both}, true});  // veiled
    steps.push_back({1.08, {both}});        // unveiled
    steps.push_back({1.3, {both}});         // a long step
    steps.push_back({1.1, {both}});         // back
    steps.push_back({1.25, {bottom}});      // in part, then the top only
    steps.push_back({1.27, {top}});
    steps.push_back({1.29, {both}});
    steps.push_back({1.35, {both}});  // at rest
    steps.push_back({1.4, {both}});
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << "t = " << step.t);
        if (step.veiled) content.addSublayer(veil);
        std::vector<PixelRect> changed;
        ASSERT_TRUE(live.render(root, step.t, step.regions, {}, &changed));
        const std::vector<std::uint32_t> want = fresh(step.t);
        if (step.veiled) veil->removeFromSuperlayer();
        const std::vector<std::uint32_t>& got = live.frame().pixels();
        for (const PixelRect& region : step.regions) {
            const PixelRect r = region.intersected({0, 0, width, height});
            for (int y = r.y; y < r.bottom(); ++y)
                for (int x = r.x; x < r.right(); ++x) {
                    const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
                    ASSERT_EQ(got[i], want[i]) << x << "," << y;
                }
        }
        for (const PixelRect& r : changed)
            for (int y = r.y; y < r.bottom(); ++y)
                for (int x = r.x; x < r.right(); ++x) {
                    const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
                    screen[i] = got[i];
                }
        ASSERT_TRUE(screen == got) << "a change was not reported";
    }
}

}  // namespace
}  // namespace orvane
