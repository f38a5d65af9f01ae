// Ten minutes of a scene's life, ticked at 15 frames a second without drawing: every
// composition, beat, animation and timer of 9000 frames. A host must keep this far below the
// frame budget; the trace of the same run should take well under a second. The baseline is
// building the scene (its grain is 294,912 draws), measured in the same run.
#include <benchmark/benchmark.h>

#include "scene/orvane_scene.h"

namespace orvane {
namespace {

struct Screen {
    Size size;
    double scale;
};
constexpr Screen screens[] = {{{1920, 1080}, 2}, {{1440, 900}, 2}, {{300, 40}, 1}, {{1, 1}, 1}};

void SceneConstruction(benchmark::State& state) {
    const Screen& screen = screens[state.range(0)];
    for (auto _ : state) {
        OrvaneScene scene(screen.size, screen.scale, 1);
        benchmark::DoNotOptimize(scene.rng().state);
    }
}
BENCHMARK(SceneConstruction)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void SceneTenMinutes(benchmark::State& state) {
    const Screen& screen = screens[state.range(0)];
    constexpr int frames = 600 * 15;
    for (auto _ : state) {
        state.PauseTiming();
        OrvaneScene scene(screen.size, screen.scale, 1);
        state.ResumeTiming();
        for (int k = 0; k < frames; ++k) scene.tick(100 + static_cast<double>(k) / 15);
        benchmark::DoNotOptimize(scene.rng().state);
    }
    state.counters["frames/s"] =
        benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(SceneTenMinutes)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane
