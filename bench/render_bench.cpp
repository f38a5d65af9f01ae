// `orvane render` throughput at 1920 x 1080, scale 1: frames a second to PNG files and to an
// mp4 through ffmpeg, each against rendering alone (the same frames handed to a sink that
// drops them) in the same run. Six seconds of show from media time 100, as the command
// renders by default; a third of its frames or more repeat the one before.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "host/headless/frame_sink.h"
#include "host/headless/render_show.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

RenderPlan benchPlan() {
    RenderPlan plan;
    plan.seconds = 6;
    return plan;
}

struct DroppingSink final : FrameSink {
    void write(const Frame&) override {}
    void finish() override {}
};

double renderOnlyFps = 0;

double framesPerSecond(FrameSink& sink) {
    const RenderPlan plan = benchPlan();
    const auto start = std::chrono::steady_clock::now();
    renderShow(plan, sink);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return double(frameCountFor(plan.seconds, plan.fps)) / seconds;
}

void report(benchmark::State& state, double fps) {
    state.counters["frames_per_second"] = fps;
    if (renderOnlyFps > 0) state.counters["vs_render_only"] = fps / renderOnlyFps;
}

void BM_RenderOnly(benchmark::State& state) {
    double fps = 0;
    for (auto _ : state) {
        DroppingSink sink;
        fps = framesPerSecond(sink);
    }
    renderOnlyFps = fps;
    report(state, fps);
}
BENCHMARK(BM_RenderOnly)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RenderToPng(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "orvane-render-bench";
    double fps = 0;
    for (auto _ : state) {
        fs::remove_all(dir);
        const auto sink = pngDirectorySink(dir.string(), frameCountFor(6, 30));
        fps = framesPerSecond(*sink);
    }
    fs::remove_all(dir);
    report(state, fps);
}
BENCHMARK(BM_RenderToPng)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RenderToMp4(benchmark::State& state) {
    if (findFfmpeg().empty()) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    const fs::path file = fs::temp_directory_path() / "orvane-render-bench.mp4";
    double fps = 0;
    for (auto _ : state) {
        const auto sink = ffmpegSink(file.string(), VideoFormat::mp4, 1920, 1080, 30);
        fps = framesPerSecond(*sink);
    }
    fs::remove(file);
    report(state, fps);
}
BENCHMARK(BM_RenderToMp4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane
