// The driver's pacing: what reaches the screen must always catch up with the tree once
// nothing moves, and the view must get its 15 frames a second.
#include "host/show_driver.h"

#include <gtest/gtest.h>

#include <cstring>

#include "compositor/compositor.h"
#include "fake_platform.h"
#include "frame_comparison.h"
#include "host/animation_schedule.h"

namespace orvane {
namespace {

TEST(ShowDriver, ScreenMatchesTheTreeWheneverNothingMoves) {
    testing::FakePlatform platform;
    platform.now = 500;
    OrvaneSaverView view(platform);
    view.setFrameSize({200, 120});
    ShowDriver driver(view, 1.0 / 60);

    // The "screen" only ever receives the presented rectangles.
    Frame screen(200, 120);
    const auto present = [&](const Frame& frame, std::span<const PixelRect> rects) {
        for (const PixelRect& r : rects)
            for (int y = r.y; y < r.y + r.height; ++y)
                std::memcpy(screen.data() + y * 200 + r.x, frame.data() + y * 200 + r.x,
                            r.width * 4);
    };

    int steps = 0, stillMoments = 0;
    while (platform.now < 512) {
        const double wake = driver.step(platform.now, present);
        ++steps;
        ASSERT_GT(wake, platform.now);
        if (!animationScheduleAt(*view.hostLayer(), platform.now).moving) {
            Compositor full(200, 120, 1);
            full.render(*view.hostLayer(), platform.now);
            ASSERT_EQ(testing::pictureDifference(screen, full.frame()), "")
                << "at t = " << platform.now;
            ++stillMoments;
        }
        platform.now = wake;
    }
    EXPECT_GT(stillMoments, 0);
    // 12 s: 180 view frames plus at most 60 redraws a second in between.
    EXPECT_LE(steps, 12 * (15 + 60) + 2);
    EXPECT_GE(steps, 12 * 15);
    EXPECT_GT(view.scene()->nextWave(), 500);  // the view's frames reached the scene
}

}  // namespace
}  // namespace orvane
