#include "host/headless/render_show.h"

#include <cmath>
#include <limits>

#include "host/presenter.h"
#include "scene/orvane_scene.h"

namespace orvane {

namespace {
constexpr double ticksPerSecond = 15;
}

std::int64_t frameCountFor(double seconds, double fps) {
    if (!(seconds > 0) || !(fps > 0)) return 0;
    if (!(seconds * fps < 9e18)) return std::numeric_limits<std::int64_t>::max();
    // j/fps < seconds, with a little slack so that 45 s at 30 fps is 1350 frames, not 1351.
    return std::int64_t(std::ceil(seconds * fps - 1e-9));
}

void renderShow(const RenderPlan& plan, FrameSink& sink, const RenderProgress& progress) {
    OrvaneScene scene(plan.size, plan.scale, plan.seed);
    // Exact frames; frames in which nothing changed are not drawn again.
    Presenter presenter(Presenter::Redraw::wholeFrame);
    const std::int64_t frames = frameCountFor(plan.seconds, plan.fps);
    std::int64_t tick = 0;
    for (std::int64_t j = 0; j < frames; ++j) {
        const double frameTime = plan.start + double(j) / plan.fps;
        // Every tick due by the frame's time, in order.
        while (plan.start + double(tick) / ticksPerSecond <= frameTime) {
            scene.tick(plan.start + double(tick) / ticksPerSecond);
            ++tick;
        }
        presenter.update(*scene.root(), plan.size, plan.scale, frameTime);
        sink.write(*presenter.frame());
        // Ended animations show their model values; dropping them keeps the walk short.
        scene.root()->removeFinishedAnimations(frameTime);
        if (progress) progress(j + 1, frames);
    }
    sink.finish();
}

}  // namespace orvane
