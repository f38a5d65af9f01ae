// Redrawing only the damaged pixels must give the picture a full redraw gives.
#include "host/damage_tracker.h"

#include <gtest/gtest.h>

#include "compositor/compositor.h"
#include "compositor/frame_plan.h"
#include "foundation/transaction.h"
#include "frame_comparison.h"
#include "host/presenter.h"
#include "scene/orvane_scene.h"

namespace orvane {
namespace {

TEST(Presenter, MatchesAFullRedrawThroughARunningScene) {
    // Two scales, so the point-to-pixel mapping is exercised, and a wave, beats, turns,
    // reveals and clean-ups all happen within the ten seconds. Told that only time moved
    // whenever the scene's tick left its layers alone (as the show driver tells it), the
    // tracker must still see every change. What update returns is all a screen gets: a copy
    // kept up to date with only those rectangles must show the frame. Few frames a second
    // over large blocks turn art far between frames, as a large screen's turns do.
    struct Case {
        Size size;
        double scale;
        int framesPerSecond;
        std::uint64_t seed;
    };
    for (const bool followTicks : {false, true}) {
        for (const auto& [size, scale, framesPerSecond, seed] :
             {Case{{240, 150}, 1, 20, 0x5eed}, Case{{240, 150}, 1.5, 20, 0x5eed},
              Case{{480, 300}, 2, 5, 1}}) {
            OrvaneScene scene(size, scale, seed);
            Presenter presenter;
            presenter.uploadChangedTilesFrom(0);  // however small the frame
            std::int64_t partialFrames = 0, quietFrames = 0;
            std::uint64_t changesSeen = ~std::uint64_t{0};
            std::vector<std::uint32_t> screen;
            int tick = 0;
            const int frames = 10 * framesPerSecond;
            for (int j = 0; j < frames; ++j) {
                const double t = 1000 + j / double(framesPerSecond);
                while (1000 + tick / 15.0 <= t) scene.tick(1000 + tick++ / 15.0);
                const bool quiet = followTicks && scene.treeChanges() == changesSeen;
                changesSeen = scene.treeChanges();
                quietFrames += quiet;
                const auto& redrawn = presenter.update(*scene.root(), size, scale, t,
                                                       quiet ? DamageTracker::Change::animationsOnly
                                                             : DamageTracker::Change::anything);
                const PixelSize pixels = frameSizeFor(size, scale);
                if (!redrawn.empty() && redrawn[0] != PixelRect{0, 0, pixels.width, pixels.height})
                    ++partialFrames;
                scene.root()->removeFinishedAnimations(t);
                const Frame& frame = *presenter.frame();
                screen.resize(frame.pixels().size());
                for (const PixelRect& r : redrawn)
                    for (int y = r.y; y < r.bottom(); ++y)
                        std::copy_n(frame.pixels().begin() + std::ptrdiff_t(y) * pixels.width + r.x,
                                    r.width,
                                    screen.begin() + std::ptrdiff_t(y) * pixels.width + r.x);
                ASSERT_TRUE(screen == frame.pixels())
                    << "scale " << scale << ", frame " << j << ": the screen missed a change";

                Compositor full(pixels.width, pixels.height, scale);
                full.render(*scene.root(), t);
                ASSERT_EQ(testing::pictureDifference(*presenter.frame(), full.frame()), "")
                    << "scale " << scale << ", frame " << j << " at t = " << t
                    << (quiet ? ", only time moved" : "");
            }
            EXPECT_GT(partialFrames, 0) << "every frame was redrawn whole";
            if (followTicks) {
                EXPECT_GT(quietFrames, frames / 2) << "few ticks left the layers alone";
            }
        }
    }
}

TEST(Presenter, WalksTheTreeOnceAnUpdate) {
    // A frame tall enough to be drawn in two bands, with an overlay over the scene: each
    // update plans the tree once, and the damage tracker, the bands and the overlay read that
    // plan, whether they draw (the first update, a moved square, a changed overlay) or not.
    struct Corner final : Presenter::Overlay {
        PixelRect placeIn(PixelSize, double) const override { return {0, 0, 8, 8}; }
        void draw(Frame&, PixelRect) const override {}
    } corner;
    TransactionScope transaction;
    auto root = Layer::make();
    root->setFrame({{0, 0}, {4096, 2048}});
    root->backgroundColor = Color{1, 1, 1, 1};
    auto square = Layer::make();
    square->setFrame({{10, 10}, {10, 10}});
    square->backgroundColor = Color{0, 0, 0, 1};
    root->addSublayer(square);
    Presenter presenter;
    presenter.setOverlay(&corner);
    struct Step {
        Point squareAt;
        bool overlayChanged;
        bool draws;
    };
    for (const auto& [squareAt, overlayChanged, draws] :
         {Step{{10, 10}, false, true}, Step{{10, 10}, false, false}, Step{{10, 10}, true, true},
          Step{{30, 10}, false, true}}) {
        square->position = {squareAt.x + 5, squareAt.y + 5};
        if (overlayChanged) presenter.overlayChanged();
        const std::uint64_t before = FramePlan::walks();
        EXPECT_EQ(presenter.update(*root, {4096, 2048}, 1, 0).empty(), !draws);
        EXPECT_EQ(FramePlan::walks() - before, 1u);
    }
    // The tracker given a plan walks nothing itself.
    const FramePlan plan(*root, FramePlan::deviceFor(2048, 1), 0);
    DamageTracker tracker;
    const std::uint64_t before = FramePlan::walks();
    EXPECT_EQ(tracker.update(plan, 4096, 2048, 1).size(), 1u);  // the first: all of it
    EXPECT_EQ(FramePlan::walks(), before);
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

TEST_F(SmallTree, WhenOnlyTimeMovedAnimationsStillDamage) {
    // A square inside a group that turns, and a square whose own turn begins later: both
    // subtrees are skipped until something in them can move.
    auto group = Layer::make();
    auto inner = Layer::make();
    {
        TransactionScope transaction;
        group->setFrame({{40, 40}, {40, 40}});
        inner->setFrame({{5, 5}, {10, 10}});
        inner->backgroundColor = Color{0, 0, 1, 1};
        group->addSublayer(inner);
        root->addSublayer(group);
    }
    update();
    auto spin = [](double begin) {
        BasicAnimation a;
        a.keyPath = KeyPath::rotationZ;
        a.fromValue = 0;
        a.toValue = 1;
        a.beginTime = begin;
        a.duration = 1;
        return a;
    };
    group->addAnimation(spin(1), "spin");
    squares[2]->addAnimation(spin(5), "spin");
    update(0.5);  // the animations were added: a whole walk
    auto quiet = [&](double t) {
        return tracker.update(*root, 100, 100, 1, t, DamageTracker::Change::animationsOnly);
    };
    EXPECT_TRUE(quiet(0.9).empty());
    EXPECT_TRUE(covers(quiet(1.5), 50, 50));  // the inner square, turned with its group
    // At 0.9 rad about the group's centre it lies right of where it started.
    const auto turned = quiet(1.9);
    EXPECT_TRUE(covers(turned, 64, 54));
    EXPECT_FALSE(covers(turned, 75, 85));
    EXPECT_TRUE(covers(quiet(2), 50, 50));  // the group's turn ended: back to its model value
    EXPECT_TRUE(quiet(4.9).empty());
    EXPECT_TRUE(covers(quiet(5.5), 75, 85));  // the later turn has begun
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

TEST(DamageTracker, ALayerGoneUnderOpaqueLaterSiblingsDamagesNothing) {
    // The end of a reveal: the old block goes and the new one, above it, sheds its mask. Only
    // where the new block hid the old one whole, in both pictures, may that damage nothing.
    struct Case {
        const char* name;
        Rect fresh;  // the new block's frame; a second one beside it when `split`
        bool split = false;
        bool disc = true;       // the mask: a disc over the block or the block's box
        double maskScale = 1;   // of the disc; below 1 it does not cover every corner
        double freshAlpha = 1;  // of the new block's background
        bool expectNothing = true;
    };
    const Case cases[] = {
        {"a disc over the whole block", {{20, 20}, {60, 60}}},
        {"the block's own box", {{20, 20}, {60, 60}}, false, false},
        {"two new blocks side by side", {{20, 20}, {30, 60}}, true},
        {"a disc short of a corner", {{20, 20}, {60, 60}}, false, true, 0.6, 1, false},
        {"a translucent new block", {{20, 20}, {60, 60}}, false, true, 1, 0.5, false},
        {"a smaller new block", {{20, 20}, {50, 60}}, false, true, 1, 1, false},
        {"edges between pixels", {{20.5, 20}, {60, 60}}, false, true, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = Layer::make();
        root->setFrame({{0, 0}, {100, 100}});
        root->backgroundColor = Color{0.9, 0.9, 0.85, 1};
        auto makeBlock = [&](const Rect& frame, Color ground) {
            auto block = Layer::make();
            block->setFrame(frame);
            block->backgroundColor = ground;
            block->masksToBounds = true;
            auto art = ShapeLayer::make();
            art->setFrame({{0, 0}, frame.size});
            art->path.ellipse({{5, 5}, {20, 30}});
            art->fillColor = Color{0.8, 0.2, 0.1, 1};
            block->addSublayer(art);
            root->addSublayer(block);
            return block;
        };
        auto old = makeBlock({{20, 20}, {60, 60}}, Color{0.1, 0.3, 0.7, 1});
        std::vector<LayerRef> fresh{makeBlock(c.fresh, Color{0.2, 0.6, 0.3, c.freshAlpha})};
        if (c.split)
            fresh.push_back(makeBlock({{50, 20}, {30, 60}}, Color{0.7, 0.6, 0.3, c.freshAlpha}));
        for (const LayerRef& block : fresh) {
            const double s = block->bounds.size.width;
            auto mask = Layer::make();
            mask->backgroundColor = Color{0, 0, 0, 1};
            if (c.disc) {
                const double r = (block->bounds.size.height * std::sqrt(2.0) + 1) * c.maskScale;
                mask->bounds = {{0, 0}, {2 * r, 2 * r}};
                mask->cornerRadius = r;
                mask->anchorPoint = {0.5, 0.5};
                mask->position = {0, 0};
            } else {
                mask->bounds = block->bounds;
                mask->position = {s / 2, block->bounds.size.height / 2};
            }
            block->mask = mask;
        }

        DamageTracker tracker;
        tracker.update(*root, 100, 100, 1, 0);
        Compositor before(100, 100, 1);
        before.render(*root, 0);
        old->removeFromSuperlayer();
        for (const LayerRef& block : fresh) block->mask = nullptr;
        const auto rects = tracker.update(*root, 100, 100, 1, 0);
        Compositor after(100, 100, 1);
        after.render(*root, 0);

        std::int64_t changed = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                if (before.frame().data()[y * 100 + x] != after.frame().data()[y * 100 + x]) {
                    ++changed;
                    ASSERT_TRUE(covers(rects, x, y)) << "pixel " << x << "," << y;
                }
        if (c.expectNothing) {
            EXPECT_EQ(changed, 0);
            EXPECT_TRUE(rects.empty());
        } else {
            EXPECT_GT(changed, 0);
        }
    }
}

}  // namespace
}  // namespace orvane
