// What a live show costs the host: twenty seconds of a 1920 x 1080 scene at scale 1 (the
// opening wave and several beats), driven as the window and the hack drive it (view frames at
// 15 Hz, redraws at 60 Hz while anything moves), on a simulated clock so only our own work is
// timed. The baseline is the same show redrawing the whole frame whenever anything changed;
// the damage-tracked show reports its time against it.
#include <benchmark/benchmark.h>

#include <chrono>

#include "host/orvane_saver_view.h"
#include "host/show_driver.h"
#include "host/show_host.h"

namespace orvane {
namespace {

constexpr double showSeconds = 20;

class SimulatedPlatform final : public SaverPlatform {
  public:
    Size bounds() const override { return size; }
    void setFrameSize(Size s) override { size = s; }
    std::optional<double> windowScale() const override { return 1; }
    std::optional<double> mainScreenScale() const override { return std::nullopt; }
    bool isPreview() const override { return false; }
    std::uint64_t randomSeed() override { return 0x5eed; }
    void exit(int) override {}

    Size size;
};

// Counts the pixels a host would upload.
struct CountingSurface final : ShowSurface {
    void present(const Frame&, std::span<const PixelRect> rects) override {
        for (const PixelRect& r : rects) uploadedPixels += std::uint64_t(r.width) * r.height;
    }
    std::uint64_t uploadedPixels = 0;
};

// Seconds of our time per second of show, and the frames drawn.
struct ShowCost {
    double seconds = 0;
    std::uint64_t frames = 0;
};

ShowCost runShow(Presenter::Redraw redraw) {
    SimulatedPlatform platform;
    OrvaneSaverView view(platform);
    view.setFrameSize({1920, 1080});
    ShowDriver driver(view, 1.0 / 60, redraw);
    CountingSurface surface;
    const auto start = std::chrono::steady_clock::now();
    for (double now = 100; now < 100 + showSeconds;) now = driver.step(now, surface);
    benchmark::DoNotOptimize(surface.uploadedPixels);
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            driver.framesDrawn()};
}

double baselineSeconds = 0;

void BM_ShowWholeFrames(benchmark::State& state) {
    ShowCost cost;
    for (auto _ : state) {
        cost = runShow(Presenter::Redraw::wholeFrame);
        state.SetIterationTime(cost.seconds);
    }
    baselineSeconds = cost.seconds;
    state.counters["frames"] = double(cost.frames);
    state.counters["cpu_per_show_second_%"] = 100 * cost.seconds / showSeconds;
}
BENCHMARK(BM_ShowWholeFrames)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_ShowDamagedRectangles(benchmark::State& state) {
    ShowCost cost;
    for (auto _ : state) {
        cost = runShow(Presenter::Redraw::damagedRectangles);
        state.SetIterationTime(cost.seconds);
    }
    state.counters["frames"] = double(cost.frames);
    state.counters["cpu_per_show_second_%"] = 100 * cost.seconds / showSeconds;
    if (baselineSeconds > 0) state.counters["vs_whole_frames"] = cost.seconds / baselineSeconds;
}
BENCHMARK(BM_ShowDamagedRectangles)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane
