// The compositor's shortcuts (culling, skipping the clear, fading tiles one by one or blending
// them straight into the frame, groups sized to their layer, leaving out what opaque layers
// painted later hide) must not change a single pixel.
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

TEST(CompositorShortcuts, RegionsAcrossGrainTilesAndBlockEdgesMatchTheLiteralPath) {
    // Regions cutting grain tiles (at 384 px), blocks and the turning block, at scales whose
    // frames do and do not end on a whole tile, quiet and mid-turn. (A region of Cairo's
    // literal path itself may differ from the same pixels of a full frame by a few levels
    // along soft edges cut by the clip; the direct grain blend adds no such difference.)
    for (double scale : {1.0, 1.5, 2.0}) {
        const Size size{300, 170};
        BusyScene busy(size, scale);
        for (double t : {0.6, 5.0}) {
            for (PixelRect region : {PixelRect{380, 0, 20, 250}, PixelRect{0, 0, 1, 1},
                                     PixelRect{100, 100, 400, 400}}) {
                SCOPED_TRACE(::testing::Message() << "scale " << scale << " t " << t << " region "
                                                  << region.x << "," << region.y);
                EXPECT_TRUE(render(*busy.scene.root(), size, scale, t, true, region) ==
                            render(*busy.scene.root(), size, scale, t, false, region));
            }
        }
    }
}

TEST(CompositorShortcuts, OpaqueLayersPaintedLaterHideWhatIsUnderThem) {
    // The paper and lower blocks are left out only where an opaque layer painted later covers
    // whole pixels; every way that cover can fail must still show what is under it.
    struct Case {
        const char* name;
        Rect frame;           // the upper block, over a lower block at {10,10} 30x30
        double rotation;      // of the upper block
        float opacity;        // of the upper block
        double cornerRadius;  // of the upper block
        double parentRadius;  // of a clipping parent around both
        bool masked;          // the upper block under a mask
    };
    for (Case k : {Case{"covers", {{8, 8}, {34, 34}}, 0, 1, 0, 0, false},
                   Case{"off the pixel grid", {{9.3, 9.7}, {31.1, 30.6}}, 0, 1, 0, 0, false},
                   Case{"partly", {{20, 5}, {40, 20}}, 0, 1, 0, 0, false},
                   Case{"turned", {{8, 8}, {34, 34}}, 0.2, 1, 0, 0, false},
                   Case{"faded", {{8, 8}, {34, 34}}, 0, 0.5f, 0, 0, false},
                   Case{"rounded", {{8, 8}, {34, 34}}, 0, 1, 6, 0, false},
                   Case{"in a rounded clip", {{8, 8}, {34, 34}}, 0, 1, 0, 12, false},
                   Case{"masked", {{8, 8}, {34, 34}}, 0, 1, 0, 0, true}}) {
        SCOPED_TRACE(k.name);
        auto root = solidLayer({{0, 0}, {60, 50}}, white);
        root->masksToBounds = true;
        auto parent = Layer::make();
        parent->setFrame({{0, 0}, {60, 50}});
        parent->masksToBounds = k.parentRadius > 0;
        parent->cornerRadius = k.parentRadius;
        auto lower = solidLayer({{10, 10}, {30, 30}}, red);
        lower->masksToBounds = true;
        auto disc = solidLayer({{5, 5}, {20, 20}}, blue);
        disc->cornerRadius = 10;
        lower->addSublayer(disc);
        auto upper = solidLayer(k.frame, Color{0.2, 0.6, 0.3, 1});
        upper->masksToBounds = true;
        upper->rotationZ = k.rotation;
        upper->opacity = k.opacity;
        upper->cornerRadius = k.cornerRadius;
        if (k.masked) {
            upper->mask = solidLayer({{0, 0}, {20, 20}}, black);
            upper->mask->cornerRadius = 10;
        }
        upper->addSublayer(solidLayer({{2, 2}, {10, 10}}, red));
        parent->addSublayer(lower);
        parent->addSublayer(upper);
        root->addSublayer(parent);
        for (double scale : {1.0, 1.5, 2.0}) {
            SCOPED_TRACE(scale);
            EXPECT_TRUE(render(*root, {60, 50}, scale, 0, true) ==
                        render(*root, {60, 50}, scale, 0, false));
            const PixelRect region{11, 13, 40, 30};
            EXPECT_TRUE(render(*root, {60, 50}, scale, 0, true, region) ==
                        render(*root, {60, 50}, scale, 0, false, region));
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

TEST(CompositorShortcuts, TilesBlendedStraightIntoTheFrameMatchCairo) {
    // One texel per device pixel on whole pixels: the direct blend. Tiles cut by the frame's
    // edge, a lone faded image, and opacities Cairo rounds either way must all match Cairo's
    // group, and the pixels under it may be translucent.
    SplitMix64 rng(3);
    std::vector<std::uint8_t> bytes(7 * 5);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng.next() >> 56);
    auto image = GreyImage::make(7, 5, 7, bytes);
    for (float opacity : {0.07f, 0.3f, 0.5f, 0.999f}) {
        for (bool lone : {false, true}) {
            for (bool opaqueUnder : {true, false}) {
                SCOPED_TRACE(::testing::Message() << "opacity " << opacity << " lone " << lone
                                                  << " opaque under " << opaqueUnder);
                auto root = solidLayer({{0, 0}, {10, 6}}, opaqueUnder ? Color{0.9, 0.85, 0.7, 1}
                                                                      : Color{0.5, 0.2, 0.1, 0.6});
                root->masksToBounds = true;
                auto faded = Layer::make();
                faded->setFrame({{0, 0}, {10, 6}});
                faded->opacity = opacity;
                for (double x : {0.0, 3.5, 7.0}) {
                    auto tile = lone ? faded : Layer::make();
                    tile->setFrame(lone ? Rect{{1, 0.5}, {3.5, 2.5}} : Rect{{x, 0}, {3.5, 2.5}});
                    tile->contents = image;
                    tile->magnificationFilter = MagnificationFilter::nearest;
                    if (lone) break;
                    faded->addSublayer(tile);
                }
                root->addSublayer(faded);
                EXPECT_TRUE(render(*root, {10, 6}, 2, 0, true) ==
                            render(*root, {10, 6}, 2, 0, false));
            }
        }
    }
}

}  // namespace
}  // namespace orvane
