// The host view's life: when it builds a scene, when it rebuilds, which scale it takes, and
// what the stop notification does.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fake_platform.h"
#include "foundation/ink.h"
#include "foundation/transaction.h"
#include "host/orvane_saver_view.h"

namespace orvane {
namespace {

using testing::FakePlatform;

TEST(SaverView, BuildsNothingUntilBoundsReachOnePoint) {
    FakePlatform platform;
    OrvaneSaverView view(platform);
    view.startAnimation();
    view.animateOneFrame(50);
    EXPECT_EQ(view.scene(), nullptr);
    EXPECT_TRUE(view.hostLayer()->sublayers().empty());

    for (Size tooSmall : {Size{0.5, 600}, Size{600, 0.99}, Size{-5, 600}, Size{NAN, 600}}) {
        view.setFrameSize(tooSmall);
        view.animateOneFrame(50);
        EXPECT_EQ(view.scene(), nullptr) << tooSmall.width << " x " << tooSmall.height;
    }

    view.setFrameSize({800, 600});
    ASSERT_NE(view.scene(), nullptr);
    EXPECT_EQ(view.scene()->size(), (Size{800, 600}));
    EXPECT_EQ(view.scenesBuilt(), 1u);
    // The host layer is paper, and the scene's root its only sublayer.
    EXPECT_EQ(view.hostLayer()->backgroundColor, colorOf(Ink::paper));
    ASSERT_EQ(view.hostLayer()->sublayers().size(), 1u);
    EXPECT_EQ(view.hostLayer()->sublayers()[0], view.scene()->root());
}

TEST(SaverView, ShrinkingBelowOnePointKeepsTheScene) {
    FakePlatform platform;
    OrvaneSaverView view(platform);
    view.setFrameSize({800, 600});
    const OrvaneScene* scene = view.scene();
    view.setFrameSize({0.5, 600});
    view.animateOneFrame(50);
    EXPECT_EQ(view.scene(), scene);
    EXPECT_EQ(view.scenesBuilt(), 1u);
}

TEST(SaverView, RebuildsOnlyWhenSizeOrScaleChange) {
    FakePlatform platform;
    OrvaneSaverView view(platform);
    view.setFrameSize({800, 600});
    const std::uint64_t firstSeed = *view.seed();

    view.setFrameSize({800, 600});
    view.viewDidChangeBackingProperties();
    view.animateOneFrame(50);
    EXPECT_EQ(view.scenesBuilt(), 1u);
    EXPECT_EQ(*view.seed(), firstSeed);

    // A new size: a new scene with a new seed, swapped in one outermost commit.
    const auto commits = Transaction::commitCount();
    view.setFrameSize({800, 601});
    EXPECT_EQ(Transaction::commitCount(), commits + 1);
    EXPECT_EQ(view.scenesBuilt(), 2u);
    EXPECT_NE(*view.seed(), firstSeed);
    EXPECT_EQ(view.scene()->size(), (Size{800, 601}));
    ASSERT_EQ(view.hostLayer()->sublayers().size(), 1u);
    EXPECT_EQ(view.hostLayer()->sublayers()[0], view.scene()->root());

    // The window moves to a screen with another backing scale.
    platform.window = 2;
    view.viewDidChangeBackingProperties();
    EXPECT_EQ(view.scenesBuilt(), 3u);
    EXPECT_EQ(view.scene()->scale(), 2);
    EXPECT_EQ(view.hostLayer()->sublayers().size(), 1u);
}

TEST(SaverView, ScalesBelowOneDoNotRebuildEveryFrame) {
    // The scene clamps such scales to 1; the view compares what it asked for.
    FakePlatform platform;
    platform.window = 0.5;
    OrvaneSaverView view(platform);
    view.setFrameSize({300, 200});
    view.animateOneFrame(50);
    view.animateOneFrame(50);
    EXPECT_EQ(view.scenesBuilt(), 1u);
}

TEST(SaverView, ScaleFallsBackFromWindowToMainScreenToTwo) {
    struct Case {
        std::optional<double> window, screen;
        double expected;
    };
    const Case cases[] = {
        {3, 1, 3},
        {std::nullopt, 1.5, 1.5},
        {std::nullopt, std::nullopt, 2},
        {0, std::nullopt, 2},  // a scale that cannot size a frame counts as none
        {NAN, 1, 1},
    };
    for (const Case& c : cases) {
        FakePlatform platform;
        platform.window = c.window;
        platform.screen = c.screen;
        OrvaneSaverView view(platform);
        view.setFrameSize({400, 300});
        ASSERT_NE(view.scene(), nullptr);
        EXPECT_EQ(view.scene()->scale(), c.expected);
    }
}

TEST(SaverView, AnimateOneFrameTicksWithTheHostsTime) {
    FakePlatform platform;
    OrvaneSaverView view(platform);
    view.setFrameSize({400, 300});
    EXPECT_FALSE(view.scene()->started());
    view.animateOneFrame(100);
    EXPECT_TRUE(view.scene()->started());
    // The opening composition is scheduled from the tick's own time, not from zero.
    EXPECT_GT(view.scene()->nextWave(), 100.65);
    EXPECT_LT(view.scene()->nextWave(), 200);
}

// The host calls full-screen views previews too, so a view larger than the settings' preview
// ends the process whatever it is called.
TEST(SaverView, StopNotificationEndsTheProcessOutsidePreviewAndInAnyLargerView) {
    struct Case {
        bool preview;
        Size size;
        bool ends;
    };
    const Case cases[] = {
        {false, {400, 300}, true},  {false, {200, 100}, true}, {true, {400, 300}, false},
        {true, {1440, 300}, false}, {true, {300, 900}, false}, {true, {401, 301}, true},
        {true, {1512, 982}, true},
    };
    for (const Case& c : cases) {
        FakePlatform platform;
        platform.preview = c.preview;
        OrvaneSaverView view(platform);
        view.setFrameSize(c.size);
        view.screenSaverWillStop();
        EXPECT_EQ(platform.exits, c.ends ? std::vector<int>{0} : std::vector<int>{})
            << c.preview << " " << c.size.width << "x" << c.size.height;
    }
}

}  // namespace
}  // namespace orvane
