// Renders a scene headless as a sequence of frames: the scene is ticked on FrameClock at
// start + k/15 exactly as the trace ticks it, and frame j shows the tree at start + j/fps
// (tick j of a clock at the output rate) after every tick due by then. Each frame is exactly
// a full render; one in which nothing changed is not drawn again, nor encoded again. Frames
// are encoded on a thread of their own while the next ones render (BackgroundSink).
#pragma once

#include <cstdint>
#include <functional>

#include "compositor/frame.h"
#include "foundation/coordinates.h"
#include "host/headless/frame_sink.h"

namespace orvane {

struct RenderPlan {
    Size size{1920, 1080};  // points
    double scale = 1;       // device pixels per point
    std::uint64_t seed = 1;
    double seconds = 10;
    double fps = 30;
    double start = 100;  // media time of the first tick and the first frame
};

// Frames whose time start + j/fps lies before start + seconds.
std::int64_t frameCountFor(double seconds, double fps);

// Told after each frame: frames done and the total.
using RenderProgress = std::function<void(std::int64_t done, std::int64_t total)>;

void renderShow(const RenderPlan& plan, FrameSink& sink, const RenderProgress& progress = {});

}  // namespace orvane
