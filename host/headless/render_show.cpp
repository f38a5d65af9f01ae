#include "host/headless/render_show.h"

#include <cmath>
#include <limits>

#include "host/frame_clock.h"
#include "host/headless/background_sink.h"
#include "host/presenter.h"
#include "host/stop_signal.h"
#include "scene/orvane_scene.h"

namespace orvane {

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
    // The scene's ticks and the output's frames: two rates on the same start.
    const FrameClock ticks{plan.start, showTicksPerSecond};
    const FrameClock output{plan.start, plan.fps};
    std::int64_t nextTick = 0;
    // Encoding overlaps with rendering the next frames, on a second core.
    BackgroundSink encoder(sink);
    for (std::int64_t j = 0; j < frames; ++j) {
        const double frameTime = output.tickTime(j);
        // Every tick due by the frame's time, in order.
        nextTick = ticks.runTicksDueBy(nextTick, frameTime, [&](double time) { scene.tick(time); });
        const bool redrawn =
            !presenter.update(*scene.root(), plan.size, plan.scale, frameTime).empty();
        // A stop signal ends the render between frames (or mid-frame, in the presenter).
        throwIfStopRequested("render");
        // Nearly half the frames of a show repeat the one before (nothing moves between
        // beats): those are not encoded again.
        if (redrawn || j == 0)
            encoder.write(*presenter.frame());
        else
            encoder.repeat(*presenter.frame());
        // Ended animations show their model values; dropping them keeps the walk short.
        scene.root()->removeFinishedAnimations(frameTime);
        if (progress) progress(j + 1, frames);
    }
    throwIfStopRequested("render");
    encoder.finish();
}

}  // namespace orvane
