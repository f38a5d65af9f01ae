// The frame entry, driven as a host drives it: the first tick, timers in queue order from a
// fixed due list, composition before beat, and one event per tick however late.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/layer_digest.h"
#include "scene/orvane_scene.h"
#include "scene/timer_queue.h"

namespace orvane {
namespace {

struct Recorder : SceneObserver {
    std::vector<std::string> events;
    std::vector<CompositionReport> compositions;
    std::vector<BeatReport> beats;
    void timersRan(const OrvaneScene&, double, std::size_t ran) override {
        events.push_back("timers " + std::to_string(ran));
    }
    void composed(const OrvaneScene&, const CompositionReport& report) override {
        events.push_back("compose");
        compositions.push_back(report);
    }
    void beatFired(const OrvaneScene&, const BeatReport& report) override {
        events.push_back("beat");
        beats.push_back(report);
    }
};

struct Watched {
    OrvaneScene scene{{1920, 1080}, 2, 1};
    Recorder recorder;
    Watched() { scene.setObserver(&recorder); }
    // Ticks at `now` and returns what the observer heard.
    std::vector<std::string> tick(double now) {
        recorder.events.clear();
        scene.tick(now);
        return recorder.events;
    }
};

TEST(Tick, FirstTickOnlyStartsTheOpening) {
    Watched w;
    EXPECT_EQ(w.tick(100), std::vector<std::string>{"compose"});
    EXPECT_TRUE(w.scene.started());
    ASSERT_EQ(w.recorder.compositions.size(), 1u);
    const CompositionReport& opening = w.recorder.compositions[0];
    EXPECT_EQ(opening.at, (100 + 0.05) + 0.6);
    EXPECT_EQ(w.scene.nextBeat(), opening.nextBeat);
    EXPECT_EQ(w.scene.nextWave(), opening.nextWave);
    EXPECT_EQ(w.scene.pendingTimers(), 1u);

    // The handover runs on the first tick at or after its time, not before.
    EXPECT_TRUE(w.tick(std::nextafter(opening.handoverAt, 0.0)).empty());
    EXPECT_EQ(w.tick(opening.handoverAt), std::vector<std::string>{"timers 1"});
    EXPECT_EQ(w.scene.pendingTimers(), 0u);
}

TEST(Tick, CompositionBeforeBeatAndOneEventPerTick) {
    Watched w;
    w.tick(0);
    const CompositionReport opening = w.recorder.compositions[0];
    ASSERT_LT(opening.nextBeat, opening.nextWave);

    // The lead: a beat is due once now + 0.05 reaches it.
    const double beatDue = opening.nextBeat;
    EXPECT_EQ(w.tick(beatDue - 0.05 - 1e-9), std::vector<std::string>{"timers 1"});
    EXPECT_EQ(w.tick(beatDue - 0.05 + 1e-9), std::vector<std::string>{"beat"});
    EXPECT_EQ(w.recorder.beats.back().at, beatDue - 0.05 + 1e-9 + 0.05);

    // Long after the next beat was due: exactly one beat, the next counted from this tick.
    const double late = w.scene.nextBeat() + 10;
    ASSERT_LT(late + 0.05, w.scene.nextWave());
    const std::vector<std::string> heard = w.tick(late);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "beat");
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "beat"), 1);
    EXPECT_EQ(w.recorder.beats.back().at, late + 0.05);
    EXPECT_GE(w.scene.nextBeat(), late + 0.05 + 1.8);

    // Beat and composition both due: only the composition, which sets the next beat itself;
    // the timers due on that tick are reported first.
    const double both = w.scene.nextWave();
    ASSERT_LE(w.scene.nextBeat(), both + 0.05);
    const std::vector<std::string> atWave = w.tick(both);
    ASSERT_FALSE(atWave.empty());
    EXPECT_EQ(atWave.back(), "compose");
    EXPECT_EQ(std::count(atWave.begin(), atWave.end(), "beat"), 0);
    if (atWave.size() == 2) {
        EXPECT_EQ(atWave[0].rfind("timers", 0), 0u);
    }
    EXPECT_GT(w.scene.nextBeat(), both + 0.05);
}

// Everything about the tree a picture can depend on, now or later: the layers, their model
// values, paths and masks, and each animation's key path, values and times.
void digestTree(const Layer& layer, LayerDigest& digest) {
    digestLayer(layer, 0, digest, false);
    for (const auto& [key, a] : layer.animations()) {
        digest.add(std::uint64_t(a.keyPath));
        digest.add(a.fromValue), digest.add(a.toValue);
        digest.add(a.beginTime), digest.add(a.duration);
    }
    for (const LayerRef& child : layer.sublayers()) {
        digest.add(child.get());
        digestTree(*child, digest);
    }
}

TEST(Tick, TreeChangesCountExactlyTheTicksThatTouchTheLayers) {
    Watched w;
    std::uint64_t quietTicks = 0;
    for (int i = 0; i < 40 * 15; ++i) {
        const double now = 100 + i / 15.0;
        LayerDigest before;
        digestTree(*w.scene.root(), before);
        const std::uint64_t changes = w.scene.treeChanges();
        const bool heard = !w.tick(now).empty();
        LayerDigest after;
        digestTree(*w.scene.root(), after);
        EXPECT_EQ(w.scene.treeChanges(), changes + (heard ? 1 : 0)) << "at " << now;
        if (!heard) {
            EXPECT_EQ(after.value, before.value) << "a quiet tick changed the layers at " << now;
            ++quietTicks;
        }
    }
    EXPECT_GT(quietTicks, 300u);
}

TEST(TimerQueue, DueEntriesRunInQueueOrderFromAFixedList) {
    TimerQueue timers;
    std::vector<std::string> ran;
    auto entry = [&](double at, std::string name) {
        timers.add(at, [&ran, name] { ran.push_back(name); });
    };
    entry(5, "five");
    entry(3, "three");
    entry(9, "nine");
    entry(6, "now");
    entry(6.01, "later");
    // An entry appended by an action waits for the next call even though it is past due.
    timers.add(1, [&] {
        ran.push_back("appender");
        entry(2, "appended");
    });

    EXPECT_EQ(timers.runDue(6), 4u);
    EXPECT_EQ(ran, (std::vector<std::string>{"five", "three", "now", "appender"}));
    ASSERT_EQ(timers.size(), 3u);
    EXPECT_EQ(timers.entries()[0].at, 9);
    EXPECT_EQ(timers.entries()[1].at, 6.01);
    EXPECT_EQ(timers.entries()[2].at, 2);

    ran.clear();
    EXPECT_EQ(timers.runDue(6.005), 1u);
    EXPECT_EQ(ran, std::vector<std::string>{"appended"});
    EXPECT_EQ(timers.runDue(6.005), 0u);
}

}  // namespace
}  // namespace orvane
