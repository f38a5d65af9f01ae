// Reveals as they show on screen: a black block over the paper background, half open, is
// black on the side it opens from and paper on the far side; before it begins, paper shows.
#include <gtest/gtest.h>

#include <cmath>

#include "compositor/compositor.h"
#include "tests/scene/scene_fixture.h"

namespace orvane {
namespace {

// Block-local points (y up) near the side a reveal opens from, and far from it.
struct Case {
    const char* name;
    Reveal reveal;
    Point nearPoint, farPoint;
};

bool isDark(Rgba8 p) { return p.r < 128; }

TEST(RevealOnScreen, OpensFromItsCornerOrEdge) {
    const Case cases[] = {
        {"iris 0 (lower left)", Reveal::iris(0), {3, 3}, {37, 37}},
        {"iris 1 (lower right)", Reveal::iris(1), {37, 3}, {3, 37}},
        {"iris 3 (upper left)", Reveal::iris(3), {3, 37}, {37, 3}},
        {"iris 6 (upper right)", Reveal::iris(6), {37, 37}, {3, 3}},
        {"wipe 0 (left)", Reveal::wipe(0), {3, 20}, {37, 20}},
        {"wipe 1 (bottom)", Reveal::wipe(1), {20, 3}, {20, 37}},
        {"wipe 2 (right)", Reveal::wipe(2), {37, 20}, {3, 20}},
        {"wipe 3 (top)", Reveal::wipe(3), {20, 37}, {20, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::Rig scene({200, 200}, 1, 1);  // 5 x 5 cells of 40 points
        ASSERT_EQ(scene.grid.cell, 40);
        fixture::placeBlocks(scene, {fixture::tile(1, 1, Motif::plain, {Ink::black})});
        Block& block = *scene.blocks[0];
        reveal(block, c.reveal, 10);

        Compositor compositor(200, 200, 1);
        const auto probe = [&](Point local) {
            const double x = 40 + local.x, y = 40 + local.y;
            return compositor.frame().at(static_cast<int>(x), static_cast<int>(200 - y));
        };

        compositor.render(*scene.root, 9.9);
        EXPECT_FALSE(isDark(probe(c.nearPoint))) << "shows before it begins";
        EXPECT_FALSE(isDark(probe({20, 20})));

        const double halfway = 10 + 1.15 / 2;
        const LayerRef& mask = block.layer->mask;
        const double grown = c.reveal.kind == Reveal::Kind::wipe && c.reveal.index % 2
                                 ? mask->presentationScaleY(halfway)
                                 : mask->presentationScaleX(halfway);
        ASSERT_GT(grown, 0.2);
        ASSERT_LT(grown, 0.8);
        compositor.render(*scene.root, halfway);
        EXPECT_TRUE(isDark(probe(c.nearPoint)));
        EXPECT_FALSE(isDark(probe(c.farPoint)));

        compositor.render(*scene.root, 12);
        EXPECT_TRUE(isDark(probe(c.farPoint)));
    }
}

}  // namespace
}  // namespace orvane
