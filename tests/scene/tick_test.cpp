// The frame entry: the first tick, timers in queue order from a fixed due list, composition
// before beat, and one event per tick however late.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/scene/scene_fixture.h"

namespace orvane {
namespace {

struct Recorder : SceneObserver {
    std::vector<std::string> events;
    std::vector<CompositionReport> compositions;
    std::vector<BeatReport> beats;
    void timersRan(const OrvaneScene&, double now, std::size_t ran) override {
        events.push_back("timers " + std::to_string(ran) + " at " + std::to_string(now));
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

TEST(Tick, FirstTickOnlyStartsTheOpening) {
    auto scene = fixture::screenScene();
    Recorder recorder;
    scene->observer = &recorder;
    bool ran = false;
    scene->timers.push_back({0, [&] { ran = true; }});

    scene->tick(100);
    EXPECT_TRUE(scene->started);
    ASSERT_EQ(recorder.compositions.size(), 1u);
    EXPECT_EQ(recorder.compositions[0].at, (100 + 0.05) + 0.6);
    EXPECT_FALSE(ran);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"compose"});

    scene->tick(100.1);
    EXPECT_TRUE(ran);
}

// A started scene with blocks and nothing else due.
std::unique_ptr<OrvaneScene> startedScene() {
    auto scene = fixture::screenScene();
    scene->tick(0);
    scene->timers.clear();
    scene->nextWave = scene->nextBeat = std::numeric_limits<double>::infinity();
    return scene;
}

TEST(Tick, DueTimersRunInQueueOrderFromAFixedList) {
    auto scene = startedScene();
    std::vector<std::string> ran;
    auto entry = [&](double at, std::string name) {
        scene->timers.push_back({at, [&ran, name] { ran.push_back(name); }});
    };
    entry(5, "five");
    entry(3, "three");
    entry(9, "nine");
    entry(6, "now");
    entry(6.01, "lead");
    // An entry appended by an action waits for the next tick even though it is past due.
    scene->timers.push_back({1, [&] {
                                 ran.push_back("appender");
                                 entry(2, "appended");
                             }});

    scene->tick(6);
    EXPECT_EQ(ran, (std::vector<std::string>{"five", "three", "now", "appender"}));
    ASSERT_EQ(scene->timers.size(), 3u);
    EXPECT_EQ(scene->timers[0].at, 9);
    EXPECT_EQ(scene->timers[1].at, 6.01);
    EXPECT_EQ(scene->timers[2].at, 2);

    ran.clear();
    scene->tick(6.005);
    EXPECT_EQ(ran, std::vector<std::string>{"appended"});
}

TEST(Tick, CompositionBeforeBeatAndOneEventPerTick) {
    auto scene = startedScene();
    Recorder recorder;
    scene->observer = &recorder;

    // Both due: only the composition runs, and sets a new beat time.
    scene->nextWave = 10;
    scene->nextBeat = 10;
    scene->tick(10);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"compose"});
    EXPECT_GT(scene->nextBeat, 10.05);

    // Long after the beat was due: exactly one beat, the next counted from this tick.
    recorder.events.clear();
    for (const BlockRef& block : scene->blocks) block->busyUntil = 0;
    scene->nextWave = std::numeric_limits<double>::infinity();
    scene->nextBeat = 20;
    scene->timers.clear();
    scene->tick(500);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"beat"});
    ASSERT_EQ(recorder.beats.size(), 1u);
    EXPECT_EQ(recorder.beats[0].at, 500 + 0.05);
    EXPECT_GE(scene->nextBeat, 500.05 + 1.8);

    // The lead: due at u = now + 0.05, not later.
    recorder.events.clear();
    scene->timers.clear();
    scene->nextBeat = 600 + 0.05;
    scene->tick(600);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"beat"});
    recorder.events.clear();
    scene->timers.clear();
    scene->nextBeat = 700.06;
    scene->tick(700);
    EXPECT_TRUE(recorder.events.empty());
}

TEST(Tick, TimersReportedBeforeTheEventOfTheSameTick) {
    auto scene = startedScene();
    Recorder recorder;
    scene->observer = &recorder;
    scene->timers.push_back({1, [] {}});
    scene->timers.push_back({2, [] {}});
    scene->nextWave = 3;
    scene->tick(3);
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].rfind("timers 2", 0), 0u);
    EXPECT_EQ(recorder.events[1], "compose");
}

}  // namespace
}  // namespace orvane
