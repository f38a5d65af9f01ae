// What drawing on a screen whose pixels are not the frame's costs the X11 hack: converting a
// whole 1920 x 1080 frame (the worst case, a full redraw) into a 16-bit and a 30-bit image.
// The 24-bit screen converts nothing: the compositor draws in the image itself.
//
// Beside ours, pixman's SRC composite into the same formats (pixman comes with Cairo). It is
// not used: it truncates 8-bit levels to 5 and 6 bits and widens them to 10 by repeating the
// top bits, where ours rounds each to the nearest level (about half of all colours differ by
// one step). At 1080p (median of three) it is faster at 16 bits, 0.23 ms against ours 1.16 ms
// (a SIMD path that truncates), but slower at 15 bits, 1.37 against 1.16 ms, and at 30 bits,
// 18.6 against 1.18 ms.
#include <benchmark/benchmark.h>
#include <pixman.h>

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
void pixmanFrame(benchmark::State& state, pixman_format_code_t format, int bitsPerPixel) {
    Frame frame(1920, 1080);
    for (int i = 0; i < 1920 * 1080; ++i)
        frame.data()[i] = 0xff000000u | std::uint32_t(i * 2654435761u >> 8);
    const int bytesPerLine = 1920 * bitsPerPixel / 8;
    std::vector<std::uint32_t> image(std::size_t(bytesPerLine) * 1080 / 4);
    pixman_image_t* from =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, 1920, 1080, frame.data(), frame.strideBytes());
    pixman_image_t* to = pixman_image_create_bits(format, 1920, 1080, image.data(), bytesPerLine);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, 1920, 1080);
        benchmark::DoNotOptimize(image.data());
    }
    pixman_image_unref(to);
    pixman_image_unref(from);
    state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}

void BM_PixmanFrameTo16Bit(benchmark::State& state) { pixmanFrame(state, PIXMAN_r5g6b5, 16); }
void BM_PixmanFrameTo15Bit(benchmark::State& state) { pixmanFrame(state, PIXMAN_x1r5g5b5, 16); }
void BM_PixmanFrameTo30Bit(benchmark::State& state) { pixmanFrame(state, PIXMAN_x2r10g10b10, 32); }
void BM_ConvertFrameTo15Bit(benchmark::State& state) {
    convertFrame(state, {0x7c00, 0x03e0, 0x001f}, 15, 16);
}

BENCHMARK(BM_ConvertFrameTo16Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanFrameTo16Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertFrameTo15Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanFrameTo15Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertFrameTo30Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanFrameTo30Bit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane
