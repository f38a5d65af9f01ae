// The compositor's shortcuts (culling, skipping the clear, fading tiles one by one, groups
// sized to their layer) must not change a single pixel.
#include <gtest/gtest.h>

#include <numbers>

#include "compositor/compositor.h"
#include "geometry/block.h"
#include "scene/orvane_scene.h"
#include "tests/compositor/render_helpers.h"

namespace orvane {
namespace {

using namespace orvane::testing;

// A scene with blocks of every motif, one mid-turn, one under an iris, one under a wipe.
struct BusyScene {
    OrvaneScene scene;
    std::vector<BlockRef> blocks;

    BusyScene(Size size, double scale) : scene(size, scale, 7) {
        const auto& motifs = allMotifs();
        int n = 0;
        for (std::int64_t row = 0; row < scene.grid().rows; ++row) {
            for (std::int64_t col = 0; col < scene.grid().cols; ++col, ++n) {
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
        blocks[1]->art->addAnimation({KeyPath::rotationZ, 0, std::numbers::pi / 2, 0, 1.3,
                                      TimingFunction{0.72f, 0, 0.22f, 1}, FillMode::backwards},
                                     "turn");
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
        wipe->anchorPoint = {0.5, 0};
        wipe->position = {side / 2, 0};
        wipe->addAnimation({KeyPath::scaleY, 0.0001, 1, 0, 1.15, TimingFunction{0.6f, 0, 0.28f, 1},
                            FillMode::backwards},
                           "reveal");
        blocks[3]->layer->mask = wipe;
    }
};

std::vector<std::uint32_t> render(const Layer& root, Size size, double scale, double t,
                                  bool shortcuts, std::optional<PixelRect> region = {}) {
    Compositor c(static_cast<int>(std::ceil(size.width * scale)),
                 static_cast<int>(std::ceil(size.height * scale)), scale);
    c.setShortcutsEnabled(shortcuts);
    std::fill(c.frame().data(), c.frame().data() + c.frame().pixels().size(), 0x80402010u);
    c.render(root, t, region);
    return c.frame().pixels();
}

TEST(CompositorShortcuts, ChangeNoPixelOfARealScene) {
    for (double scale : {1.0, 1.5, 2.0}) {
        const Size size{300, 170};
        BusyScene busy(size, scale);
        for (double t : {-1.0, 0.6, 5.0}) {
            SCOPED_TRACE(::testing::Message() << "scale " << scale << " t " << t);
            auto fast = render(*busy.scene.root(), size, scale, t, true);
            auto literal = render(*busy.scene.root(), size, scale, t, false);
            ASSERT_EQ(fast.size(), literal.size());
            EXPECT_TRUE(fast == literal);
            PixelRect region{37, 21, 150, 90};
            EXPECT_TRUE(render(*busy.scene.root(), size, scale, t, true, region) ==
                        render(*busy.scene.root(), size, scale, t, false, region));
        }
    }
}

TEST(CompositorShortcuts, FadedTilesThatOverlapOrStraddlePixelsStillLookGrouped) {
    // Tiles the shortcut must refuse: overlapping, off the pixel grid, rotated. Each tree is
    // rendered with and without shortcuts; the pictures must match whatever path is taken.
    auto image = GreyImage::make(
        4, 4, 4, {0, 50, 100, 150, 200, 250, 30, 80, 130, 180, 230, 10, 60, 110, 160, 210});
    struct Case {
        const char* name;
        Rect second;
        double rotation;
    };
    for (Case k :
         {Case{"apart", {{20, 0}, {20, 20}}, 0}, Case{"overlapping", {{15, 0}, {20, 20}}, 0},
          Case{"off grid", {{20.3, 0}, {20, 20}}, 0}, Case{"rotated", {{20, 0}, {20, 20}}, 0.3}}) {
        SCOPED_TRACE(k.name);
        auto root = solidLayer({{0, 0}, {40, 20}}, white);
        auto faded = Layer::make();
        faded->setFrame({{0, 0}, {40, 20}});
        faded->opacity = 0.4f;
        for (Rect frame : {Rect{{0, 0}, {20, 20}}, k.second}) {
            auto tile = Layer::make();
            tile->setFrame(frame);
            tile->contents = image;
            tile->magnificationFilter = MagnificationFilter::nearest;
            tile->rotationZ = frame == k.second ? k.rotation : 0;
            faded->addSublayer(tile);
        }
        root->addSublayer(faded);
        EXPECT_TRUE(render(*root, {40, 20}, 2, 0, true) == render(*root, {40, 20}, 2, 0, false));
    }
}

}  // namespace
}  // namespace orvane
