// What drawing on a screen whose pixels are not the frame's costs the X11 hack: converting a
// whole 1920 x 1080 frame (the worst case, a full redraw) into a 16-bit and a 30-bit image.
// The 24-bit screen converts nothing: the compositor draws in the image itself.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/x11/truecolor_format.h"

namespace orvane {
namespace {

void convertFrame(benchmark::State& state, ChannelMasks masks, int depth, int bitsPerPixel) {
    Frame frame(1920, 1080);
    for (int i = 0; i < 1920 * 1080; ++i)
        frame.data()[i] = 0xff000000u | std::uint32_t(i * 2654435761u >> 8);
    const auto format = TrueColorFormat::of(masks, depth, bitsPerPixel, false);
    const int bytesPerLine = 1920 * bitsPerPixel / 8;
    std::vector<char> image(std::size_t(bytesPerLine) * 1080);
    for (auto _ : state) {
        format->convert(frame, {0, 0, 1920, 1080}, image.data(), bytesPerLine);
        benchmark::DoNotOptimize(image.data());
    }
    state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}

void BM_ConvertFrameTo16Bit(benchmark::State& state) {
    convertFrame(state, {0xf800, 0x07e0, 0x001f}, 16, 16);
}
void BM_ConvertFrameTo30Bit(benchmark::State& state) {
    convertFrame(state, {0x3ff00000, 0xffc00, 0x3ff}, 30, 32);
}
BENCHMARK(BM_ConvertFrameTo16Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertFrameTo30Bit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane
