// The exact sine, cosine, arc tangent, arc cosine and hypot beside the C library's, on the
// arguments the scene and compositor give them (turns under way, points along arcs, arc
// flattening steps, a turn between two outlines, a texel's size on screen). Read each pair as
// a ratio: the exact ones pay for the precision that makes them agree everywhere.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "foundation/hypot.h"
#include "foundation/inverse_trigonometry.h"
#include "foundation/random.h"
#include "foundation/trigonometry.h"

namespace orvane {
namespace {

constexpr int count = 4096;

std::vector<double> angles() {
    SplitMix64 rng(1);
    std::vector<double> out;
    for (int i = 0; i < count; ++i) {
        const double a0 = static_cast<double>(rng.nextInt(40) - 20) * std::numbers::pi * 0.5;
        out.push_back(a0 + (rng.nextInt(2) ? 1 : -1) * std::numbers::pi * 0.5 * rng.unit());
    }
    return out;
}

std::vector<double> flatteningCosines() {
    SplitMix64 rng(2);
    std::vector<double> out;
    for (int i = 0; i < count; ++i) out.push_back(1 - 0.05 / (2 + rng.unit() * 400));
    return out;
}

std::vector<std::pair<double, double>> pairs(bool turns) {
    SplitMix64 rng(3);
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < count; ++i) {
        const double a = rng.unit() * 2 * std::numbers::pi, length = 4 + rng.unit() * 400;
        const double turn = turns ? (rng.unit() - 0.5) * 0.3 : a;
        out.emplace_back(length * std::sin(turn), length * std::cos(turn));
    }
    return out;
}

template <typename F>
void overAngles(benchmark::State& state, const std::vector<double>& inputs, F f) {
    for (auto _ : state)
        for (const double x : inputs) benchmark::DoNotOptimize(f(x));
    state.SetItemsProcessed(state.iterations() * count);
}
template <typename F>
void overPairs(benchmark::State& state, const std::vector<std::pair<double, double>>& inputs, F f) {
    for (auto _ : state)
        for (const auto& [y, x] : inputs) benchmark::DoNotOptimize(f(y, x));
    state.SetItemsProcessed(state.iterations() * count);
}

void SinCosLibm(benchmark::State& state) {
    overAngles(state, angles(), [](double x) { return std::sin(x) + std::cos(x); });
}
void SinCosExact(benchmark::State& state) {
    overAngles(state, angles(), [](double x) {
        const SineCosine r = exactSinCos(x);
        return r.sin + r.cos;
    });
}
void AcosLibm(benchmark::State& state) {
    overAngles(state, flatteningCosines(), [](double x) { return std::acos(x); });
}
void AcosExact(benchmark::State& state) { overAngles(state, flatteningCosines(), exactAcos); }
void Atan2Libm(benchmark::State& state) {
    overPairs(state, pairs(true), [](double y, double x) { return std::atan2(y, x); });
}
void Atan2Exact(benchmark::State& state) { overPairs(state, pairs(true), exactAtan2); }
void HypotLibm(benchmark::State& state) {
    overPairs(state, pairs(false), [](double y, double x) { return std::hypot(y, x); });
}
void HypotExact(benchmark::State& state) { overPairs(state, pairs(false), exactHypot); }

BENCHMARK(SinCosLibm);
BENCHMARK(SinCosExact);
BENCHMARK(AcosLibm);
BENCHMARK(AcosExact);
BENCHMARK(Atan2Libm);
BENCHMARK(Atan2Exact);
BENCHMARK(HypotLibm);
BENCHMARK(HypotExact);

}  // namespace
}  // namespace orvane
