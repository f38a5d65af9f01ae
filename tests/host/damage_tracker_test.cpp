// Redrawing only the damaged pixels must give the picture a full redraw gives.
#include "host/damage_tracker.h"

#include <gtest/gtest.h>

#include "compositor/compositor.h"
#include "foundation/transaction.h"
#include "frame_comparison.h"
#include "host/presenter.h"
#include "scene/orvane_scene.h"

namespace orvane {
namespace {

TEST(Presenter, MatchesAFullRedrawThroughARunningScene) {
    // Two scales, so the point-to-pixel mapping is exercised, and a wave, beats, turns,
    // reveals and clean-ups all happen within the ten seconds.
    for (double scale : {1.0, 1.5}) {
        const Size size{240, 150};
        OrvaneScene scene(size, scale, 0x5eed);
        Presenter presenter;
        std::int64_t partialFrames = 0;
        int tick = 0;
        for (int j = 0; j < 10 * 20; ++j) {
            const double t = 1000 + j / 20.0;
            while (1000 + tick / 15.0 <= t) scene.tick(1000 + tick++ / 15.0);
            const auto& redrawn = presenter.update(*scene.root(), size, scale, t);
            const PixelSize pixels = frameSizeFor(size, scale);
            if (!redrawn.empty() && redrawn[0] != PixelRect{0, 0, pixels.width, pixels.height})
                ++partialFrames;
            scene.root()->removeFinishedAnimations(t);

            Compositor full(pixels.width, pixels.height, scale);
            full.render(*scene.root(), t);
            ASSERT_EQ(testing::pictureDifference(*presenter.frame(), full.frame()), "")
                << "scale " << scale << ", frame " << j << " at t = " << t;
        }
        EXPECT_GT(partialFrames, 0) << "every frame was redrawn whole";
    }
}

class SmallTree : public ::testing::Test {
  protected:
    SmallTree() {
        TransactionScope transaction;
        root->setFrame({{0, 0}, {100, 100}});
        root->backgroundColor = Color{1, 1, 1, 1};
        for (int i = 0; i < 3; ++i) {
            auto square = Layer::make();
            square->setFrame({{10.0 + 30 * i, 10}, {10, 10}});
            square->backgroundColor = Color{0, 0, 0, 1};
            root->addSublayer(square);
            squares.push_back(square);
        }
        tracker.update(*root, 100, 100, 1, 0);
    }
    std::vector<PixelRect> update(double t = 0) { return tracker.update(*root, 100, 100, 1, t); }

    LayerRef root = Layer::make();
    std::vector<LayerRef> squares;
    DamageTracker tracker;
};

bool covers(const std::vector<PixelRect>& rects, int x, int y) {
    for (const PixelRect& r : rects)
        if (r.x <= x && x < r.x + r.width && r.y <= y && y < r.y + r.height) return true;
    return false;
}

TEST_F(SmallTree, NothingChangedNothingDamaged) {
    EXPECT_TRUE(update().empty());
    EXPECT_TRUE(update(5).empty());
}

TEST_F(SmallTree, DamagesOldAndNewPlacesOnly) {
    // Square 0 moves from x 10..20 to 50..60 (y up: device rows 80..90).
    squares[0]->setFrame({{50, 10}, {10, 10}});
    const auto rects = update();
    EXPECT_TRUE(covers(rects, 15, 85));
    EXPECT_TRUE(covers(rects, 55, 85));
    EXPECT_FALSE(covers(rects, 15, 30));  // far from both
    for (const PixelRect& r : rects) EXPECT_LT(r.width * r.height, 100 * 100 / 2);
}

TEST_F(SmallTree, CatchesRemovalReorderAndAnimation) {
    squares[1]->removeFromSuperlayer();
    EXPECT_TRUE(covers(update(), 45, 85));

    // Raising a sibling changes nothing where they do not overlap, but is still a change.
    root->addSublayer(squares[0]);
    EXPECT_TRUE(covers(update(), 15, 85));

    BasicAnimation spin;
    spin.keyPath = KeyPath::rotationZ;
    spin.fromValue = 0;
    spin.toValue = 1;
    spin.beginTime = 10;
    spin.duration = 1;
    squares[2]->addAnimation(spin, "spin");
    EXPECT_TRUE(update(9).empty());  // not begun: shows its model value
    EXPECT_TRUE(covers(update(10.5), 75, 85));
    EXPECT_TRUE(covers(update(11), 75, 85));  // ended: back to the model value
    EXPECT_TRUE(update(12).empty());
}

TEST_F(SmallTree, NewSizeOrScaleRedrawsEverything) {
    EXPECT_EQ(tracker.update(*root, 100, 100, 2, 0), (std::vector<PixelRect>{{0, 0, 100, 100}}));
    EXPECT_EQ(tracker.update(*root, 80, 100, 2, 0), (std::vector<PixelRect>{{0, 0, 80, 100}}));
}

TEST(DamageTracker, ManyScatteredChangesStayFewDisjointAndCovered) {
    // 150 specks in three clusters on a 600 x 400 frame, each nudged: too many to redraw one
    // by one, too far apart for one box.
    auto root = Layer::make();
    root->setFrame({{0, 0}, {600, 400}});
    root->backgroundColor = Color{1, 1, 1, 1};
    std::vector<LayerRef> specks;
    for (int i = 0; i < 150; ++i) {
        auto speck = Layer::make();
        const double cx = 40 + 200 * (i % 3), cy = 40 + 120 * (i % 3);
        speck->setFrame({{cx + i * 37 % 60, cy + i * 53 % 60}, {3, 3}});
        speck->backgroundColor = Color{0, 0, 0, 1};
        root->addSublayer(speck);
        specks.push_back(speck);
    }
    DamageTracker tracker;
    tracker.update(*root, 600, 400, 1, 0);
    for (const LayerRef& speck : specks) speck->position.x += 4;
    const auto rects = tracker.update(*root, 600, 400, 1, 0);

    EXPECT_LE(rects.size(), 48u);
    std::int64_t area = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        area += rects[i].area();
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(rects[i].overlaps(rects[j])) << i << " and " << j;
    }
    EXPECT_LT(area, 600 * 400 / 5) << "gathered into far too much";
    for (const LayerRef& speck : specks) {
        const int x = int(speck->frame().minX()), y = 400 - int(speck->frame().maxY());
        EXPECT_TRUE(covers(rects, x, y) && covers(rects, x - 4, y));
    }
}

}  // namespace
}  // namespace orvane
