// What a live show costs at 1920 x 1080 points and scale 2 (3840 x 2160 device pixels, a 4K
// screen), sixty seconds of it driven as the window and the hack drive it, on a simulated
// clock: CPU seconds per second of show and device pixels put on the screen per second.
// The baseline is the hack as it was, copying each redrawn rectangle into a second image
// before putting it; the hack now draws in the image itself (Presenter::drawInto), which
// saves that copy and the 33 MB second frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include "host/orvane_saver_view.h"
#include "host/show_driver.h"
#include "host/show_host.h"

namespace orvane {
namespace {

constexpr double showSeconds = 60;

class SimulatedPlatform final : public SaverPlatform {
  public:
    Size bounds() const override { return size; }
    void setFrameSize(Size s) override { size = s; }
    std::optional<double> windowScale() const override { return scale; }
    std::optional<double> mainScreenScale() const override { return std::nullopt; }
    bool isPreview() const override { return false; }
    std::uint64_t randomSeed() override { return seed; }
    void exit(int) override {}

    Size size;
    double scale = 2;
    std::uint64_t seed = 0x5eed;
};

// The screen's image: rectangles are copied in unless the frame is drawn in it already.
struct ImageSurface final : ShowSurface {
    void present(const Frame& frame, std::span<const PixelRect> rects) override {
        for (const PixelRect& r : rects) {
            putPixels += std::uint64_t(r.width) * std::uint64_t(r.height);
            if (frame.data() == image.data()) continue;
            if (image.size() != frame.pixels().size()) image.resize(frame.pixels().size());
            for (int y = r.y; y < r.y + r.height; ++y)
                std::memcpy(image.data() + std::size_t(y) * std::size_t(frame.width()) + r.x,
                            frame.data() + std::size_t(y) * std::size_t(frame.width()) + r.x,
                            std::size_t(r.width) * 4);
        }
    }
    std::vector<std::uint32_t> image;
    std::uint64_t putPixels = 0;
};

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double copyingSeconds = 0;
double straightSeconds = 0;  // the 1080p first minute, frame after frame

void runLiveShow(benchmark::State& state, bool drawInPlace, double scale = 2, double begin = 100,
                 std::uint64_t seed = 0x5eed, std::chrono::microseconds nap = {},
                 Size points = {1920, 1080}) {
    double seconds = 0;
    std::uint64_t pixels = 0, frames = 0, steps = 0;
    for (auto _ : state) {
        SimulatedPlatform platform;
        platform.scale = scale;
        platform.seed = seed;
        OrvaneSaverView view(platform);
        view.setFrameSize(points);
        ShowDriver driver(view, 1.0 / 60);
        ImageSurface surface;
        if (drawInPlace)
            driver.drawInto([&surface](PixelSize size) {
                surface.image.assign(std::size_t(size.width) * std::size_t(size.height), 0);
                return Frame::over(surface.image.data(), size.width, size.height, size.width * 4);
            });
        const double start = processSeconds();
        steps = 0;
        for (double now = begin; now < begin + showSeconds; ++steps) {
            now = driver.step(now, surface);
            if (nap.count() > 0) std::this_thread::sleep_for(nap);
        }
        seconds = processSeconds() - start;
        state.SetIterationTime(seconds);
        pixels = surface.putPixels;
        frames = driver.framesDrawn();
    }
    state.counters["frames"] = double(frames);
    state.counters["steps"] = double(steps);  // wake-ups, in the hack
    state.counters["cpu_per_show_second_%"] = 100 * seconds / showSeconds;
    state.counters["Mpixels_per_show_second"] = double(pixels) / showSeconds * 1e-6;
    if (points.width != 1920) return;
    if (scale != 2) {
        if (nap.count() == 0) straightSeconds = seconds;
        if (nap.count() > 0 && straightSeconds > 0)
            state.counters["vs_straight_through"] = seconds / straightSeconds;
        return;
    }
    if (!drawInPlace) copyingSeconds = seconds;
    if (drawInPlace && copyingSeconds > 0) state.counters["vs_copying"] = seconds / copyingSeconds;
}

void BM_LiveShow4KCopyingIntoImage(benchmark::State& state) { runLiveShow(state, false); }
BENCHMARK(BM_LiveShow4KCopyingIntoImage)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_LiveShow4KDrawnInImage(benchmark::State& state) { runLiveShow(state, true); }
BENCHMARK(BM_LiveShow4KDrawnInImage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The hack's first minute on a 1920 x 1080 screen at scale 1, as the whole-saver CPU figure
// measures it (scripts/measure_saver_cpu.sh), without the X server.
// Seed 1, as the script runs the hack.
void BM_LiveShow1080FirstMinute(benchmark::State& state) { runLiveShow(state, true, 1, 0, 1); }
BENCHMARK(BM_LiveShow1080FirstMinute)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The same minute with a nap after each step, as the hack sleeps between frames: each step then
// starts with cold caches, which costs the hack about twice the CPU of frames drawn back to
// back (vs_straight_through). What a step touches counts here more than its instructions.
void BM_LiveShow1080FirstMinuteNapping(benchmark::State& state) {
    runLiveShow(state, true, 1, 0, 1, std::chrono::milliseconds(8));
}
BENCHMARK(BM_LiveShow1080FirstMinuteNapping)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The hack's first minute on a 3840 x 2160 screen (scale 1), as the whole-saver figure at that
// size measures it, without the X server.
void BM_LiveShow4KHackFirstMinute(benchmark::State& state) {
    runLiveShow(state, true, 1, 0, 1, {}, {3840, 2160});
}
BENCHMARK(BM_LiveShow4KHackFirstMinute)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane
