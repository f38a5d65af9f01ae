// The driver's pacing: what reaches the screen must always catch up with the tree once
// nothing moves, the view must get its 15 frames a second on the tick clock, and the loop
// must wait at most one tick, follow what the host reports and end with the host's status.
#include "host/show_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "compositor/compositor.h"
#include "fake_platform.h"
#include "frame_comparison.h"
#include "host/animation_schedule.h"

namespace orvane {
namespace {

// A screen that only ever receives the presented rectangles.
struct FakeScreen final : ShowSurface {
    explicit FakeScreen(int width, int height) : screen(width, height) {}
    void present(const Frame& frame, std::span<const PixelRect> rects) override {
        for (const PixelRect& r : rects)
            for (int y = r.y; y < r.y + r.height; ++y)
                std::memcpy(screen.data() + y * screen.width() + r.x,
                            frame.data() + y * frame.width() + r.x, r.width * 4);
        presentations.emplace_back(rects.begin(), rects.end());
        presentedSizes.emplace_back(frame.width(), frame.height());
    }
    Frame screen;
    std::vector<std::vector<PixelRect>> presentations;
    std::vector<std::pair<int, int>> presentedSizes;  // width, height
};

TEST(ShowDriver, ScreenMatchesTheTreeWheneverNothingMoves) {
    testing::FakePlatform platform;
    OrvaneSaverView view(platform);
    view.setFrameSize({200, 120});
    ShowDriver driver(view, 1.0 / 60);
    FakeScreen screen(200, 120);

    double now = 500;
    int steps = 0, stillMoments = 0;
    while (now < 512) {
        const double wake = driver.step(now, screen);
        ++steps;
        ASSERT_GT(wake, now);
        if (!animationScheduleAt(*view.hostLayer(), now).moving) {
            Compositor full(200, 120, 1);
            full.render(*view.hostLayer(), now);
            ASSERT_EQ(testing::pictureDifference(screen.screen, full.frame()), "")
                << "at t = " << now;
            ++stillMoments;
        }
        now = wake;
    }
    EXPECT_GT(stillMoments, 0);
    // 12 s: 180 view frames plus at most 60 redraws a second in between.
    EXPECT_LE(steps, 12 * (15 + 60) + 2);
    EXPECT_LE(driver.framesDrawn(), 12u * 60 + 1);  // view frames wait for a redraw's slot
    EXPECT_GE(steps, 12 * 15);
    EXPECT_EQ(driver.viewFrames(), 12u * 15);
    EXPECT_GT(view.scene()->nextWave(), 500);  // the view's frames reached the scene
}

TEST(ShowDriver, TheFrameRateOverlayIsDrawnOnceOverTheTreeAndUpdatedEachSecond) {
    testing::FakePlatform platform;
    OrvaneSaverView view(platform);
    view.setFrameSize({200, 120});
    ShowDriver driver(view, 1.0 / 60);
    driver.showFrameRate();
    FakeScreen screen(200, 120);
    const FrameRateOverlay& overlay = *driver.frameRate();
    const PixelRect place = overlay.placeIn({200, 120}, 1);
    ASSERT_TRUE(PixelRect({0, 0, 200, 120}).contains(place));

    // Through the opening wave (moving) and the quiet after it.
    double now = 500, lastChange = now;
    std::vector<std::string> texts;
    int stillMoments = 0;
    while (now < 507) {
        const double wake = driver.step(now, screen);
        if (texts.empty() || texts.back() != overlay.text()) {
            EXPECT_TRUE(texts.empty() || now >= lastChange + 1) << "updated within a second";
            texts.push_back(overlay.text());
            lastChange = now;
        }
        // The screen: the tree with the overlay drawn once on top. A plate drawn over itself,
        // or scene pixels redrawn over the text without it, would differ by far more than
        // Cairo's edge rounding.
        if (!animationScheduleAt(*view.hostLayer(), now).moving) {
            Compositor full(200, 120, 1);
            full.render(*view.hostLayer(), now);
            overlay.draw(full.frame(), place);
            ASSERT_EQ(testing::pictureDifference(screen.screen, full.frame()), "")
                << "at t = " << now << " showing " << overlay.text();
            ++stillMoments;
        }
        now = wake;
    }
    EXPECT_GT(stillMoments, 0);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts.front(), "FPS: --");
    // The opening wave moves: some second drew frames, never more than the 60 a second the
    // cap allows.
    double most = 0;
    for (std::size_t i = 1; i < texts.size(); ++i) {
        double rate = -1;
        ASSERT_EQ(std::sscanf(texts[i].c_str(), "FPS: %lf", &rate), 1) << texts[i];
        EXPECT_LE(rate, 61) << texts[i];
        most = std::max(most, rate);
    }
    EXPECT_GT(most, 5);
}

TEST(ShowDriver, AFrameRateCapHoldsRedrawsToItsRateAndStillShowsTheTree) {
    // Through the opening wave (about 1 s in) and the moving reveals after it.
    for (const double maxFps : {60.0, 30.0, 10.0, 4.0}) {
        testing::FakePlatform platform;
        OrvaneSaverView view(platform);
        view.setFrameSize({120, 80});
        ShowDriver driver(view, 1 / maxFps);
        FakeScreen screen(120, 80);
        double now = 300, lastPresent = -1;
        std::size_t presented = 0, stillMoments = 0;
        while (now < 308) {
            const double wake = driver.step(now, screen);
            if (screen.presentations.size() > presented) {
                presented = screen.presentations.size();
                // No two redraws come closer than the cap allows, the view's own frames
                // included.
                EXPECT_GE(now - lastPresent, 1 / maxFps - 1e-9) << maxFps;
                lastPresent = now;
                // What a held-back redraw shows is the tree as it is by then.
                if (!animationScheduleAt(*view.hostLayer(), now).moving) {
                    Compositor full(120, 80, 1);
                    full.render(*view.hostLayer(), now);
                    EXPECT_EQ(testing::pictureDifference(screen.screen, full.frame()), "")
                        << maxFps << " at " << now;
                    ++stillMoments;
                }
            }
            now = wake;
        }
        EXPECT_GT(presented, 4u) << maxFps;
        EXPECT_LE(double(presented), 8 * maxFps + 1) << maxFps;
        EXPECT_GT(stillMoments, 0u) << maxFps;
    }
}

TEST(ShowDriver, AChangedDrawIntervalTakesEffectAtTheNextRedraw) {
    // As when the machine goes on battery 4 s in: 60 redraws a second, then 30.
    testing::FakePlatform platform;
    OrvaneSaverView view(platform);
    view.setFrameSize({120, 80});
    ShowDriver driver(view, [](double now) { return now < 304 ? 1.0 / 60 : 1.0 / 30; });
    FakeScreen screen(120, 80);
    double now = 300, lastPresent = -1, closestBefore = 1, closestAfter = 1;
    std::size_t presented = 0;
    while (now < 308) {
        const double wake = driver.step(now, screen);
        if (screen.presentations.size() > presented) {
            presented = screen.presentations.size();
            double& closest = now < 304 + 1.0 / 30 ? closestBefore : closestAfter;
            if (lastPresent >= 0) closest = std::min(closest, now - lastPresent);
            lastPresent = now;
        }
        now = wake;
    }
    EXPECT_NEAR(closestBefore, 1.0 / 60, 1e-9);
    EXPECT_GE(closestAfter, 1.0 / 30 - 1e-9);
    EXPECT_LT(closestAfter, 1.0 / 30 + 1e-3);  // and it still redraws that often
}

TEST(ShowDriver, ViewFramesKeepTheirPhaseAndSkipWhatAStallMissed) {
    testing::FakePlatform platform;
    OrvaneSaverView view(platform);
    view.setFrameSize({40, 30});
    ShowDriver driver(view, 1.0 / 60);
    FakeScreen screen(40, 30);
    const FrameClock ticks{700, showTicksPerSecond};  // counted from the first step

    struct Step {
        double now;
        std::uint64_t viewFrames;  // after the step
        double nextTick;           // the step's wake is no later than this
    };
    const Step steps[] = {
        {700, 1, ticks.tickTime(1)},
        {700.01, 1, ticks.tickTime(1)},                     // not due yet
        {ticks.tickTime(1), 2, ticks.tickTime(2)},          // due exactly on time
        {ticks.tickTime(2) + 0.03, 3, ticks.tickTime(3)},   // late: the phase stays
        {ticks.tickTime(9) + 0.01, 4, ticks.tickTime(10)},  // a stall: one frame, no catch-up
        {ticks.tickTime(10), 5, ticks.tickTime(11)},
    };
    for (const Step& s : steps) {
        const double wake = driver.step(s.now, screen);
        EXPECT_EQ(driver.viewFrames(), s.viewFrames) << "at " << s.now;
        EXPECT_LE(wake, s.nextTick) << "at " << s.now;
        EXPECT_GT(wake, s.now) << "at " << s.now;
    }
}

// A host wakes a little after the time it asked for (the X11 hack's poll rounds up to whole
// milliseconds). Redraws must still keep to one grid of slots from the first tick, on which
// the view's frames fall, so that a frame and a redraw share one wake-up: drifting by the
// lateness, the two would each wake the process.
TEST(ShowDriver, RedrawsKeepToTheTicksGridWhenTheHostWakesLate) {
    testing::FakePlatform platform;
    OrvaneSaverView view(platform);
    view.setFrameSize({120, 80});
    ShowDriver driver(view, 1.0 / 60);
    FakeScreen screen(120, 80);
    const double start = 300, late = 0.0007;
    int movingWakes = 0;
    for (double now = start; now < start + 8;) {
        const double wake = driver.step(now, screen);
        if (animationScheduleAt(*view.hostLayer(), now).moving) {
            const double slots = (wake - start) * 60;
            ASSERT_NEAR(slots, std::round(slots), 1e-6) << "at " << now;
            ++movingWakes;
        }
        now = wake + late;
    }
    EXPECT_GT(movingWakes, 60);
    EXPECT_EQ(driver.viewFrames(), 8u * 15);
}
// Pacing while motion starts: a beat's animations begin a moment after the tick that made
// them (now + 0.05), between slots. With a host that wakes exactly when asked, every slot from
// an animation's begin to its end must be a redraw, the first on the first slot at or after the
// begin: a redraw placed at the begin itself, off the grid, pushed the next one two slots on,
// and the turn started with a dropped frame.
void collectBegins(const Layer& layer, std::set<double>& begins) {
    for (const auto& entry : layer.animations()) begins.insert(entry.second.beginTime);
    if (layer.mask) collectBegins(*layer.mask, begins);
    for (const LayerRef& child : layer.sublayers()) collectBegins(*child, begins);
}

TEST(ShowDriver, WhileAnythingMovesEverySlotIsARedraw) {
    struct Case {
        const char* what;
        double drawInterval;
        double late = 0;  // how long after the asked time the host wakes
    };
    const Case cases[] = {
        {"60 a second", 1.0 / 60},
        {"30 a second", 1.0 / 30},
        {"-delay 20000", 0.02},      // ticks fall between slots
        {"-delay 20833", 0.020833},  // some ticks stand in for the slot just before them
        {"60 a second, waking late", 1.0 / 60, 0.0007},  // as the X11 hack's poll does
    };
    for (const Case& c : cases) {
        testing::FakePlatform platform;
        OrvaneSaverView view(platform);
        view.setFrameSize({240, 135});
        ShowDriver driver(view, c.drawInterval);
        FakeScreen screen(240, 135);
        const double start = 1000, end = start + 60;
        const FrameClock slots{start, 1 / c.drawInterval};
        // The slot a redraw at `t` keeps: the last at or before it, a tick standing in for it
        // up to a quarter interval later.
        const auto slotOf = [&](double t) {
            const std::int64_t slot = slots.ticksDueBy(t + 1e-9) - 1;
            EXPECT_LE(t - slots.tickTime(slot), c.drawInterval / 4 + 1e-9)
                << c.what << ": a redraw off the grid at " << t;
            return slot;
        };

        std::vector<double> redraws;
        std::vector<bool> movingAt;  // at each redraw
        std::set<double> begins;
        std::uint64_t redrawsBefore = 0;
        for (double now = start; now < end;) {
            const double wake = driver.step(now, screen);
            ASSERT_GT(wake, now);
            if (driver.redraws() > redrawsBefore) {
                redrawsBefore = driver.redraws();
                redraws.push_back(now);
                movingAt.push_back(animationScheduleAt(*view.hostLayer(), now).moving);
            }
            collectBegins(*view.hostLayer(), begins);
            now = wake + c.late;
        }
        ASSERT_GT(begins.size(), 50u) << c.what;  // reveal waves and several beats

        int movingRedraws = 0;
        for (std::size_t i = 0; i + 1 < redraws.size(); ++i)
            if (movingAt[i]) {
                ++movingRedraws;
                ASSERT_EQ(slotOf(redraws[i + 1]), slotOf(redraws[i]) + 1)
                    << c.what << ": moving at " << redraws[i] << ", next redraw at "
                    << redraws[i + 1];
            }
        EXPECT_GT(movingRedraws, 20 / c.drawInterval) << c.what;

        for (const double begin : begins) {
            if (!(begin > start && begin < end - 1)) continue;
            const auto first = std::lower_bound(redraws.begin(), redraws.end(), begin);
            ASSERT_NE(first, redraws.end()) << c.what;
            std::int64_t firstSlot = slots.ticksDueBy(begin);
            if (firstSlot > 0 && slots.tickTime(firstSlot - 1) == begin) --firstSlot;
            EXPECT_LE(slotOf(*first), firstSlot)
                << c.what << ": an animation begins at " << begin << ", first redraw at " << *first;
        }
    }
}

// The macOS view paces itself by the step's answer with no redraw interval of its own: a
// wake at or before `now` keeps its display link running, a later one pauses it until then.
// So the answer must say "now" exactly while something moves, and the rectangles it is handed
// must be whole, inside the frame, and come only when something changed.
TEST(ShowDriver, WithoutARedrawIntervalTheWakeSaysWhetherSomethingMoves) {
    testing::FakePlatform platform;
    OrvaneSaverView view(platform);
    view.setFrameSize({160, 90});
    ShowDriver driver(view, 0);
    FakeScreen screen(160, 90);

    double now = 900;
    int movingSteps = 0, stillSteps = 0;
    bool wasMoving = false;
    while (now < 910) {
        const std::size_t presentedBefore = screen.presentations.size();
        const std::uint64_t framesBefore = driver.viewFrames();
        const double wake = driver.step(now, screen);
        const bool moving = animationScheduleAt(*view.hostLayer(), now).moving;
        ASSERT_EQ(wake <= now, moving) << "at t = " << now;
        for (std::size_t i = presentedBefore; i < screen.presentations.size(); ++i)
            for (const PixelRect& r : screen.presentations[i]) {
                ASSERT_FALSE(r.empty()) << "at t = " << now;
                ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= 160 && r.y + r.height <= 90)
                    << "at t = " << now;
            }
        if (moving) {
            ++movingSteps;
            now += 1.0 / 60;  // the link's next refresh
        } else {
            ++stillSteps;
            // Once the end of the motion is shown, a still tree needs nothing presented
            // between the view's frames.
            if (!wasMoving && driver.viewFrames() == framesBefore) {
                EXPECT_EQ(screen.presentations.size(), presentedBefore) << "at t = " << now;
            }
            now = wake;
        }
        wasMoving = moving;
    }
    EXPECT_GT(movingSteps, 0);
    EXPECT_GT(stillSteps, 0);
}

// What the macOS view forwards from AppKit: a resize and a change of backing scale rebuild the
// scene and show the whole new frame at once; the stop notification ends the process only
// outside preview, and a preview goes on stepping.
TEST(ShowDriver, ResizeAndScaleChangesRebuildAndShowTheWholeFrame) {
    struct Case {
        const char* what;
        std::function<void(ShowDriver&, testing::FakePlatform&)> change;
        std::pair<int, int> pixels;  // of the whole frame shown next
    };
    const Case cases[] = {
        {"resize",
         [](ShowDriver& d, testing::FakePlatform&) {
             d.resized({120, 50});
         },
         {120, 50}},
        {"backing scale",
         [](ShowDriver& d, testing::FakePlatform& p) {
             p.window = 2;
             d.backingChanged();
         },
         {200, 80}},
    };
    for (const Case& c : cases) {
        testing::FakePlatform platform;
        OrvaneSaverView view(platform);
        view.setFrameSize({100, 40});
        ShowDriver driver(view, 0);
        FakeScreen screen(240, 100);
        driver.step(300, screen);
        const std::uint64_t built = view.scenesBuilt();

        c.change(driver, platform);
        EXPECT_EQ(view.scenesBuilt(), built + 1) << c.what;
        driver.step(300.01, screen);
        ASSERT_FALSE(screen.presentations.empty()) << c.what;
        EXPECT_EQ(screen.presentedSizes.back(), c.pixels) << c.what;
        EXPECT_EQ(screen.presentations.back(),
                  std::vector<PixelRect>({{0, 0, c.pixels.first, c.pixels.second}}))
            << c.what;
    }
}

TEST(ShowDriver, StopEndsTheProcessOnlyOutsidePreview) {
    for (bool preview : {false, true}) {
        testing::FakePlatform platform;
        platform.preview = preview;
        OrvaneSaverView view(platform);
        view.setFrameSize({40, 30});
        ShowDriver driver(view, 0);
        FakeScreen screen(40, 30);
        driver.step(100, screen);
        driver.stop();
        EXPECT_EQ(platform.exits, preview ? std::vector<int>{} : std::vector<int>{0});
        if (preview) {
            driver.step(100 + OrvaneSaverView::animationTimeInterval, screen);
            EXPECT_EQ(driver.viewFrames(), 2u) << "a preview keeps getting its frames";
        }
    }
}

// A host on a simulated clock: each wait jumps to its deadline, and scripted events arrive
// at chosen times.
struct FakeHost final : testing::FakePlatform, ShowHost {
    double mediaTime() const override { return now; }
    void present(const Frame& frame, std::span<const PixelRect> rects) override {
        const bool whole =
            rects.size() == 1 && rects[0] == PixelRect{0, 0, frame.width(), frame.height()};
        if (whole) wholeFramesPresented.emplace_back(frame.width(), frame.height());
    }
    void waitUntil(double deadline, ShowDriver& show) override {
        longestWait = std::max(longestWait, deadline - now);
        now = std::max(now, deadline);
        while (!events.empty() && events.front().first <= now) {
            events.front().second(show);
            events.erase(events.begin());
        }
    }
    std::optional<int> exitStatus() const override {
        if (gone) return gone;
        if (!exits.empty()) return exits.front();
        return std::nullopt;
    }

    double now = 300;
    double longestWait = 0;
    std::vector<std::pair<double, std::function<void(ShowDriver&)>>> events;
    std::optional<int> gone;
    std::vector<std::pair<int, int>> wholeFramesPresented;  // width, height
};

TEST(ShowDriver, RunFollowsTheHostUntilTheStop) {
    FakeHost host;
    OrvaneSaverView view(host);
    view.setFrameSize({200, 150});
    ShowDriver driver(view, 1.0 / 60);
    host.events = {
        {302,
         [](ShowDriver& show) {
             show.resized({300, 200});
         }},
        {304, [](ShowDriver& show) { show.stop(); }},
    };
    EXPECT_EQ(driver.run(host), 0);
    EXPECT_EQ(host.exits, std::vector<int>{0});
    EXPECT_GE(host.now, 304);
    EXPECT_LT(host.now, 304 + OrvaneSaverView::animationTimeInterval);
    // Never asleep past one tick, so a stop signal is seen in time.
    EXPECT_LE(host.longestWait, OrvaneSaverView::animationTimeInterval);
    // 4 s of view frames at 15 a second, and the resize shown whole at its new size.
    EXPECT_NEAR(double(driver.viewFrames()), 4 * 15, 1);
    EXPECT_EQ(view.scene()->size(), (Size{300, 200}));
    const auto& whole = host.wholeFramesPresented;
    EXPECT_NE(std::find(whole.begin(), whole.end(), std::pair(300, 200)), whole.end());
}

TEST(ShowDriver, RunEndsWithTheHostsStatusWhenItsWindowGoes) {
    FakeHost host;
    OrvaneSaverView view(host);
    view.setFrameSize({40, 30});
    ShowDriver driver(view, 1.0 / 60);
    host.events = {{301, [&host](ShowDriver&) { host.gone = 3; }}};
    EXPECT_EQ(driver.run(host), 3);
    EXPECT_TRUE(host.exits.empty());  // ended by the host, not by the view
    EXPECT_LT(host.now, 301 + OrvaneSaverView::animationTimeInterval);
}

}  // namespace
}  // namespace orvane
