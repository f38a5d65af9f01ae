// The grain over a whole 3840 x 2160 frame: 384 x 384 grey tiles at opacity 0.07, one texel
// per device pixel, against a plain fill of the frame measured in the same run (x_fill) and
// against the C library's memset of it (x_memset).
//   way:0 the tiles painted over the paper as Cairo does it (nearest pattern,
//         paint_with_alpha per tile)
//   way:1 our direct blend over the paper (compositor/grey_blend.h), a separate pass
//   way:2 what the grain costs now: a scene of paper and grain rendered by the compositor,
//         the grain folded into the paper's fill (compositor/internal/grain_fold.h), so the
//         paper and its grain together
//   way:3 the same scene with folding off: the paper filled, then the grain blended
// 0 and 1 give the same pixels (tests/compositor/grey_blend_test.cpp), 2 and 3 too (the
// paper is one box on whole pixels).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "compositor/compositor.h"
#include "compositor/frame.h"
#include "compositor/grey_blend.h"
#include "scene/orvane_scene.h"

namespace orvane {
namespace {

constexpr int widthPixels = 3840, heightPixels = 2160;
constexpr float grainOpacity = 0.07f;

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The C library's memset of the whole frame: it writes without reading the memory first.
double memsetSeconds(Frame& frame) {
    std::vector<double> samples;
    for (int i = 0; i < 31; ++i) {
        const double start = cpuSeconds();
        std::memset(frame.data(), 0xd6 + i, frame.pixels().size() * 4);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
        samples.push_back(cpuSeconds() - start);
    }
    return median(samples);
}

double plainFillSeconds(Frame& frame) {
    std::vector<double> samples;
    for (int i = 0; i < 31; ++i) {
        const double start = cpuSeconds();
        std::fill(frame.data(), frame.data() + frame.pixels().size(), 0xffefe7d6u + i);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
        samples.push_back(cpuSeconds() - start);
    }
    return median(samples);
}

// The grain image's pixels as an opaque Cairo surface, as the compositor's image cache makes it.
cairo_surface_t* greySurface(const GreyImage& image) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
    const int stride = cairo_image_surface_get_stride(s) / 4;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            data[y * stride + x] = 0xff000000u | image.at(x, y) * 0x010101u;
    cairo_surface_mark_dirty(s);
    return s;
}

void BM_GrainPass(benchmark::State& state) {
    const OrvaneScene scene({1920, 1080}, 2, 0x5eed);
    const int way = static_cast<int>(state.range(0));
    const GreyImage& image = scene.grainImage();
    Frame frame(widthPixels, heightPixels);
    std::fill(frame.data(), frame.data() + frame.pixels().size(), 0xffefe7d6u);
    const double fill = plainFillSeconds(frame);
    const double memset = memsetSeconds(frame);

    cairo_surface_t* target = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(frame.data()), CAIRO_FORMAT_ARGB32, widthPixels,
        heightPixels, frame.strideBytes());
    cairo_surface_t* tile = greySurface(image);
    const GreyOverlay overlay(image, maskByteForOpacity(grainOpacity));
    Compositor compositor(widthPixels, heightPixels, 2);
    compositor.setGrainFoldingEnabled(way == 2);

    std::vector<double> samples;
    for (auto _ : state) {
        const double start = cpuSeconds();
        if (way >= 2) {
            compositor.render(*scene.root(), 0);
            benchmark::DoNotOptimize(compositor.frame().data());
        } else if (way == 1) {
            for (int y = 0; y < heightPixels; y += image.height)
                for (int x = 0; x < widthPixels; x += image.width)
                    overlay.blendInto(frame, {x, y, image.width, image.height}, x, y);
        } else {
            cairo_t* cr = cairo_create(target);
            for (int y = 0; y < heightPixels; y += image.height) {
                for (int x = 0; x < widthPixels; x += image.width) {
                    cairo_save(cr);
                    cairo_rectangle(cr, x, y, image.width, image.height);
                    cairo_clip(cr);
                    cairo_set_source_surface(cr, tile, x, y);
                    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
                    cairo_paint_with_alpha(cr, grainOpacity);
                    cairo_restore(cr);
                }
            }
            cairo_destroy(cr);
        }
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
        samples.push_back(cpuSeconds() - start);
    }
    cairo_surface_destroy(tile);
    cairo_surface_destroy(target);
    const double pass = median(samples);
    state.counters["pass_ms"] = pass * 1e3;
    state.counters["fill_ms"] = fill * 1e3;
    state.counters["x_fill"] = pass / fill;
    state.counters["x_memset"] = pass / memset;
}
BENCHMARK(BM_GrainPass)->ArgName("way")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane
