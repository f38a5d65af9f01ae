// A day of the show in seconds of test time: the view and the driver stepped through 24 h of
// media time at a coarse rate (a step every 4 s, as a stalled host would step), on a small
// frame. Whatever runs for a day must stay bounded: the layers on screen, the animations
// they carry, the timers waiting; and the show must still be composing at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "fake_platform.h"
#include "host/show_driver.h"

namespace orvane {
namespace {

struct NullScreen final : ShowSurface {
    void present(const Frame&, std::span<const PixelRect>) override {}
};

struct TreeCount {
    std::size_t layers = 0, animations = 0;
};
void countTree(const Layer& layer, TreeCount& count) {
    ++count.layers;
    count.animations += layer.animations().size();
    if (layer.mask) countTree(*layer.mask, count);
    for (const LayerRef& sublayer : layer.sublayers()) countTree(*sublayer, count);
}

TEST(Soak, ADayOfTheShowStaysBounded) {
    testing::FakePlatform platform;
    OrvaneSaverView view(platform);
    view.setFrameSize({96, 60});
    ShowDriver driver(view, 1.0 / 60);
    NullScreen screen;

    constexpr double start = 1000, day = 24 * 3600, step = 4;
    TreeCount firstHourMax, laterMax;
    std::size_t timersMax = 0;
    for (std::int64_t k = 0; start + double(k) * step <= start + day; ++k) {
        const double now = start + double(k) * step;
        driver.step(now, screen);
        if (k % 8 != 0) continue;  // the walk costs more than the step
        TreeCount count;
        countTree(*view.hostLayer(), count);
        TreeCount& worst = now < start + 3600 ? firstHourMax : laterMax;
        worst.layers = std::max(worst.layers, count.layers);
        worst.animations = std::max(worst.animations, count.animations);
        timersMax = std::max(timersMax, view.scene()->pendingTimers());
    }
    // The first hour has seen every kind of composition and beat; a day may not need more
    // than a little over its worst (the layer count depends on the composition drawn).
    EXPECT_LE(laterMax.layers, firstHourMax.layers * 2) << firstHourMax.layers;
    EXPECT_LE(laterMax.animations, firstHourMax.animations * 2) << firstHourMax.animations;
    EXPECT_LT(laterMax.layers, 1000u);
    EXPECT_LT(laterMax.animations, 500u);
    EXPECT_LT(timersMax, 200u);
    // Still composing: the next wave is due within a composition's wait.
    EXPECT_GT(view.scene()->nextWave(), start + day);
    EXPECT_LT(view.scene()->nextWave(), start + day + 60);
    EXPECT_GE(driver.viewFrames(), std::uint64_t(day / step));
    RecordProperty("layers", int(laterMax.layers));
    RecordProperty("animations", int(laterMax.animations));
    RecordProperty("timers", int(timersMax));
}

}  // namespace
}  // namespace orvane
