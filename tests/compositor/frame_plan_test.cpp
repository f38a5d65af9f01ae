// The frame plan: one walk of the tree into items in drawing order, with the facts the passes
// read, and a render that walks the tree once whatever the number of regions.
#include "compositor/frame_plan.h"

#include <cairo/cairo.h>  // the tests see Cairo's headers only through its include folder
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "compositor/compositor.h"
#include "foundation/random.h"
#include "tests/compositor/render_helpers.h"

namespace orvane {
namespace {

using testing::blue;
using testing::red;
using testing::solidLayer;
using testing::white;

// Device pixels at scale 2 of a 100 x 60 point frame, y down.
const Affine device{2, 0, 0, -2, 0, 120};

TEST(FramePlan, ListsWhatShowsInDrawingOrderWithItsFacts) {
    auto root = solidLayer({{0, 0}, {100, 60}}, white, "root");
    auto block = solidLayer({{10, 10}, {20, 20}}, red, "block");
    block->masksToBounds = true;
    auto art = solidLayer({{0, 0}, {10, 10}}, blue, "art");
    art->rotationZ = std::numbers::pi / 6;
    block->addSublayer(art);
    auto hidden = solidLayer({{0, 0}, {5, 5}}, blue, "hidden");
    hidden->opacity = 0;
    auto revealed = solidLayer({{50, 10}, {20.25, 20}}, red, "revealed");
    revealed->mask = solidLayer({{0, 0}, {8, 8}}, white, "mask");
    for (const LayerRef& layer : {block, hidden, revealed}) root->addSublayer(layer);

    const FramePlan plan(*root, device, 0);
    ASSERT_EQ(plan.size(), 6);  // `hidden` too, for the damage tracker
    const char* names[] = {"root", "block", "art", "hidden", "revealed", "mask"};
    for (int i = 0; i < plan.size(); ++i) EXPECT_EQ(plan[i].layer->name, names[i]) << i;
    // Subtrees are ranges; a mask comes after its layer's sublayers.
    EXPECT_EQ(plan[0].end, 6);
    EXPECT_EQ(plan[1].end, 3);
    EXPECT_EQ(plan[4].mask, 5);
    EXPECT_EQ(plan.sublayersEnd(4), 5);
    EXPECT_EQ(plan[5].parent, 4);

    struct Facts {
        bool shows, upright, onWholePixels, opaque, isGroup, inGroup, inMask;
    };
    const Facts expected[] = {{true, true, true, true, false, false, false},
                              {true, true, true, true, false, false, false},
                              {true, false, false, false, false, false, false},
                              {false, false, false, false, true, false, false},
                              {true, true, false, true, true, false, false},
                              {true, true, true, true, false, true, true}};
    for (int i = 0; i < plan.size(); ++i) {
        const Facts& f = expected[i];
        EXPECT_EQ(plan[i].shows, f.shows) << names[i];
        EXPECT_EQ(plan[i].upright, f.upright) << names[i];
        EXPECT_EQ(plan[i].onWholePixels, f.onWholePixels) << names[i];
        EXPECT_EQ(plan[i].opaque, f.opaque) << names[i];
        EXPECT_EQ(plan[i].isGroup, f.isGroup) << names[i];
        EXPECT_EQ(plan[i].inGroup, f.inGroup) << names[i];
        EXPECT_EQ(plan[i].inMask, f.inMask) << names[i];
    }
    // The block's clip reaches its turned art; the root clips nothing.
    EXPECT_EQ(plan[2].clip, (PixelRect{20, 60, 40, 40}));
    // Extents: the clipping block is its box; the masked layer is cut to its mask.
    const Extent blockBox = plan.extentOf(1);
    EXPECT_EQ(blockBox, (Extent{20, 60, 60, 100}));
    EXPECT_EQ(plan.extentOf(4), (Extent{100, 84, 116, 100}));
    // The root holds everything it draws.
    const Extent all = plan.extentOf(0);
    EXPECT_EQ(all, (Extent{0, 0, 200, 120}));
}

TEST(FramePlan, LeavesOutExactlyTheMatricesCairoCannotInvert) {
    // The plan decides without Cairo (the browser's lists are made from it), so a matrix it
    // keeps must be one Cairo inverts to finite numbers, and one it drops one Cairo cannot:
    // upright maps take Cairo's shortcut, others its adjugate, at every scale of value.
    SplitMix64 random(35);
    auto value = [&] {
        const double magnitude = std::ldexp(random.unit() + 0.5, int(random.nextInt(2100)) - 1050);
        switch (random.nextInt(8)) {
            case 0:
                return 0.0;
            case 1:
                return 1.0;
            default:
                return random.nextInt(2) ? magnitude : -magnitude;
        }
    };
    auto root = Layer::make();  // at the origin without bounds: its matrix is the device's
    int kept = 0, dropped = 0;
    for (int i = 0; i < 20000; ++i) {
        Affine m{value(), value(), value(), value(), value(), value()};
        if (i % 2) m.xy = m.yx = 0;
        if (i % 7 == 0) m.yx = m.xx * (m.yy / m.xy);  // singular, up to rounding
        if (!m.isFinite()) continue;
        cairo_matrix_t inverse;
        cairo_matrix_init(&inverse, m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
        bool cairoKeeps = cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS;
        for (double v : {inverse.xx, inverse.yx, inverse.xy, inverse.yy, inverse.x0, inverse.y0})
            cairoKeeps = cairoKeeps && std::isfinite(v);
        const FramePlan plan(*root, m, 0);
        ASSERT_EQ(plan[0].shows, cairoKeeps) << "case " << i << ": " << m.xx << " " << m.yx << " "
                                             << m.xy << " " << m.yy << " " << m.x0 << " " << m.y0;
        (cairoKeeps ? kept : dropped)++;
    }
    EXPECT_GT(kept, 1000);
    EXPECT_GT(dropped, 1000);
}

TEST(FramePlan, ARenderWalksTheTreeOnceWhateverItsRegions) {
    auto root = solidLayer({{0, 0}, {100, 60}}, white);
    for (int i = 0; i < 4; ++i) root->addSublayer(solidLayer({{10.0 + 20 * i, 10}, {15, 15}}, red));
    Compositor compositor(200, 120, 2);
    struct Case {
        std::vector<PixelRect> regions;
        std::uint64_t walks;
    };
    for (const auto& [regions, walks] :
         {Case{{{0, 0, 200, 120}}, 1},
          Case{{{0, 0, 50, 10}, {60, 0, 10, 120}, {0, 100, 200, 20}}, 1},
          Case{{{300, 0, 10, 10}}, 0}, Case{{}, 0}}) {
        const std::uint64_t before = FramePlan::walks();
        compositor.render(*root, 0, regions);
        EXPECT_EQ(FramePlan::walks() - before, walks) << regions.size() << " regions";
    }
    // Given a plan, a render walks nothing.
    FramePlan plan;
    compositor.plan(plan, *root, 0);
    const std::uint64_t before = FramePlan::walks();
    const PixelRect halves[] = {{0, 0, 100, 120}, {100, 0, 100, 120}};
    compositor.render(plan, halves);
    EXPECT_EQ(FramePlan::walks(), before);
}

}  // namespace
}  // namespace orvane
