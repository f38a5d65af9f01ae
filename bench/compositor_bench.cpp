// Full frames of a busy scene at 3840 x 2160 device pixels (1920 x 1080 points at scale 2):
// paper, 45 blocks with grounds and shapes (one mid-turn, one under an iris reveal), and the
// grain (384 x 384 tiles at opacity 0.07). The baseline is a plain fill of the same buffer,
// measured in the same run; each frame benchmark reports its median time against it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

// Seconds per plain fill of a frame-sized buffer, the floor for touching every pixel once.
double plainFillSeconds() {
    static const double seconds = [] {
        Frame frame(widthPixels, heightPixels);
        std::vector<double> samples;
        for (int i = 0; i < 31; ++i) {
            auto start = std::chrono::steady_clock::now();
            std::fill(frame.data(), frame.data() + frame.pixels().size(), 0xffefe7d6u + i);
            benchmark::DoNotOptimize(frame.data());
            benchmark::ClobberMemory();
            samples.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return median(samples);
    }();
    return seconds;
}

void reportAgainstFill(benchmark::State& state, const std::vector<double>& samples) {
    const double frame = median(samples), fill = plainFillSeconds();
    state.counters["frame_ms"] = frame * 1e3;
    state.counters["fill_ms"] = fill * 1e3;
    state.counters["x_fill"] = frame / fill;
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

// Arguments: shortcuts on (1) or off (0).
void BM_FullFrame(benchmark::State& state) {
    BusyScene busy;
    Compositor compositor(widthPixels, heightPixels, backingScale);
    compositor.setShortcutsEnabled(state.range(0) != 0);
    std::vector<double> samples;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        compositor.render(*busy.scene.root(), midReveal);
        benchmark::DoNotOptimize(compositor.frame().data());
        samples.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    reportAgainstFill(state, samples);
}
BENCHMARK(BM_FullFrame)->ArgName("shortcuts")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One block's square redrawn, as damage tracking will ask: the turning block.
void BM_OneBlockRegion(benchmark::State& state) {
    BusyScene busy;
    Compositor compositor(widthPixels, heightPixels, backingScale);
    compositor.render(*busy.scene.root(), midReveal);
    const Rect f = busy.blocks[12]->layer->frame();
    const PixelRect region{static_cast<int>(f.minX() * backingScale),
                           static_cast<int>(heightPixels - f.maxY() * backingScale),
                           static_cast<int>(f.size.width * backingScale),
                           static_cast<int>(f.size.height * backingScale)};
    std::vector<double> samples;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        compositor.render(*busy.scene.root(), midReveal, region);
        benchmark::DoNotOptimize(compositor.frame().data());
        samples.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    reportAgainstFill(state, samples);
}
BENCHMARK(BM_OneBlockRegion)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane
