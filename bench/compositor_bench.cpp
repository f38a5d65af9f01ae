// Full frames of a busy scene at 3840 x 2160 device pixels (1920 x 1080 points at scale 2):
// paper, 45 blocks with grounds and shapes (one mid-turn, one under an iris reveal), and the
// grain (384 x 384 tiles at opacity 0.07), folded into the fills beneath it. The baseline is a
// plain fill of the same pixels (the whole buffer, or the redrawn rectangle), measured in the same
// run; each benchmark reports its median thread CPU time against it as x_fill, and against the C
// library's memset of the same pixels as x_memset (2-3 times faster than the fill on a large
// buffer: it does not read the memory it overwrites). Read the ratios with
// --benchmark_repetitions=3 (their median); absolute times on a shared machine drift.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "compositor/compositor.h"
#include "geometry/block.h"
#include "scene/orvane_scene.h"

namespace orvane {
namespace {

constexpr Size screen{1920, 1080};
constexpr double backingScale = 2;
constexpr int widthPixels = 3840, heightPixels = 2160;
constexpr double midReveal = 0.6;  // seconds: the turn and the reveal are both under way

struct BusyScene {
    OrvaneScene scene{screen, backingScale, 0x5eed};
    std::vector<BlockRef> blocks;

    BusyScene() {
        const auto& motifs = allMotifs();
        int n = 0;
        for (std::int64_t row = 0; row < scene.grid().rows; ++row) {
            for (std::int64_t col = 0; col < scene.grid().cols; ++col, ++n) {
                Spec spec{col,
                          row,
                          1,
                          motifs[(n * 7) % motifCount],
                          {allInks[n % 5], allInks[(n + 1) % 5], allInks[(n + 3) % 5]},
                          n % 4};
                auto block =
                    std::make_shared<Block>(spec, scene.grid().frameFor(spec), scene.scale());
                scene.root()->sublayers().front()->addSublayer(block->layer);  // content
                blocks.push_back(block);
            }
        }
        // One block turning a quarter, one uncovered by an iris from its lower-left corner.
        blocks[12]->art->addAnimation({KeyPath::rotationZ, 0, std::numbers::pi / 2, 0, 1.3,
                                       TimingFunction{0.72f, 0, 0.22f, 1}, FillMode::backwards},
                                      "turn");
        const double side = blocks[30]->layer->bounds.size.width;
        const double radius = side * std::sqrt(2.0) + 1;
        auto iris = Layer::make("iris");
        iris->backgroundColor = Color{0, 0, 0, 1};
        iris->bounds = {{0, 0}, {2 * radius, 2 * radius}};
        iris->cornerRadius = radius;
        iris->position = {0, 0};
        iris->addAnimation({KeyPath::scale, 0.0001, 1, 0, 1.15, TimingFunction{0.6f, 0, 0.28f, 1},
                            FillMode::backwards},
                           "reveal");
        blocks[30]->layer->mask = iris;
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// This thread's CPU time: other work on the shared cores does not count.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Seconds per plain fill of `area` of a frame-sized buffer, the floor for touching each of its
// pixels once. Measured when asked, so that it shares the machine's state with the benchmark.
double plainFillSeconds(PixelRect area = {0, 0, widthPixels, heightPixels}) {
    Frame frame(widthPixels, heightPixels);
    std::vector<double> samples;
    for (int i = 0; i < 31; ++i) {
        const double start = cpuSeconds();
        for (int y = area.y; y < area.bottom(); ++y) {
            std::uint32_t* row = frame.data() + std::ptrdiff_t(y) * widthPixels + area.x;
            std::fill(row, row + area.width, 0xffefe7d6u + i);
        }
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
        samples.push_back(cpuSeconds() - start);
    }
    return median(samples);
}

// Seconds per memset of `area`'s rows: the C library's own floor, which for a large buffer
// writes without reading the memory first (about half the traffic of the fill above).
double memsetSeconds(PixelRect area = {0, 0, widthPixels, heightPixels}) {
    Frame frame(widthPixels, heightPixels);
    std::vector<double> samples;
    for (int i = 0; i < 31; ++i) {
        const double start = cpuSeconds();
        if (area.x == 0 && area.width == widthPixels) {
            std::memset(frame.data() + std::ptrdiff_t(area.y) * widthPixels, 0xd6 + i,
                        std::size_t(area.width) * std::size_t(area.height) * 4);
        } else {
            for (int y = area.y; y < area.bottom(); ++y)
                std::memset(frame.data() + std::ptrdiff_t(y) * widthPixels + area.x, 0xd6 + i,
                            std::size_t(area.width) * 4);
        }
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
        samples.push_back(cpuSeconds() - start);
    }
    return median(samples);
}

void reportAgainstFill(benchmark::State& state, const std::vector<double>& samples, double fill,
                       double memset) {
    const double frame = median(samples);
    state.counters["frame_ms"] = frame * 1e3;
    state.counters["fill_ms"] = fill * 1e3;
    state.counters["x_fill"] = frame / fill;
    state.counters["x_memset"] = frame / memset;
}

// Times `body` once per iteration in thread CPU seconds.
template <typename Body>
std::vector<double> cpuSamples(benchmark::State& state, Body body) {
    std::vector<double> samples;
    for (auto _ : state) {
        const double start = cpuSeconds();
        body();
        samples.push_back(cpuSeconds() - start);
    }
    return samples;
}

void BM_PlainFill(benchmark::State& state) {
    Frame frame(widthPixels, heightPixels);
    std::uint32_t value = 0xffefe7d6u;
    for (auto _ : state) {
        std::fill(frame.data(), frame.data() + frame.pixels().size(), value++);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t{widthPixels} * heightPixels * 4);
}
BENCHMARK(BM_PlainFill)->Unit(benchmark::kMillisecond);

// Cairo's own fill of the whole frame with one opaque colour, against the same plain fill:
// how far the fill the frames are measured against is from what Cairo itself reaches (its
// large fills stream past the cache).
void BM_CairoSolidFill(benchmark::State& state) {
    Frame frame(widthPixels, heightPixels);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(frame.data()), CAIRO_FORMAT_ARGB32, widthPixels,
        heightPixels, frame.strideBytes());
    double shade = 0;
    const auto samples = cpuSamples(state, [&] {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0.9, 0.85, shade = 0.8 - shade);
        cairo_paint(cr);
        cairo_destroy(cr);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    });
    cairo_surface_destroy(surface);
    reportAgainstFill(state, samples, plainFillSeconds(), memsetSeconds());
}
BENCHMARK(BM_CairoSolidFill)->Unit(benchmark::kMillisecond);

// Arguments: shortcuts on (1) or off (0).
void BM_FullFrame(benchmark::State& state) {
    BusyScene busy;
    Compositor compositor(widthPixels, heightPixels, backingScale);
    compositor.setShortcutsEnabled(state.range(0) != 0);
    const auto samples = cpuSamples(state, [&] {
        compositor.render(*busy.scene.root(), midReveal);
        benchmark::DoNotOptimize(compositor.frame().data());
    });
    reportAgainstFill(state, samples, plainFillSeconds(), memsetSeconds());
}
BENCHMARK(BM_FullFrame)->ArgName("shortcuts")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One block's square redrawn, as damage tracking will ask: the turning block. Its baseline is
// a plain fill of that square.
void BM_OneBlockRegion(benchmark::State& state) {
    BusyScene busy;
    Compositor compositor(widthPixels, heightPixels, backingScale);
    compositor.render(*busy.scene.root(), midReveal);
    const Rect f = busy.blocks[12]->layer->frame();
    const PixelRect region{static_cast<int>(f.minX() * backingScale),
                           static_cast<int>(heightPixels - f.maxY() * backingScale),
                           static_cast<int>(f.size.width * backingScale),
                           static_cast<int>(f.size.height * backingScale)};
    const auto samples = cpuSamples(state, [&] {
        compositor.render(*busy.scene.root(), midReveal, region);
        benchmark::DoNotOptimize(compositor.frame().data());
    });
    reportAgainstFill(state, samples, plainFillSeconds(region), memsetSeconds(region));
}
BENCHMARK(BM_OneBlockRegion)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane
