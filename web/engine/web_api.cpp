// The engine's C interface for the page (web/site/orvane.js). One show per module instance:
// a scene for a size, scale and seed, ticked and drawn the way the native hosts do it
// (host/show_driver.cpp): ticks at 15 a second from the first step's media time, missed ticks
// skipped, and a redraw of only what the damage tracker says changed, handed over as a
// display list (display_list.h) for the page to replay.
//
// Every call validates its input first: the engine's own errors would end in a trap, since
// this build has no exception support (wasi_stubs.cpp).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/trace_format.h"
#include "compositor/frame_size.h"
#include "host/animation_schedule.h"
#include "host/damage_tracker.h"
#include "host/frame_clock.h"
#include "scene/orvane_scene.h"
#include "web/engine/display_list.h"

#define ORVANE_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace orvane::web {
namespace {

// The trace as `orvane trace` prints it, kept as text for the page to fetch.
class TraceRecorder : public SceneObserver {
  public:
    std::string text;
    void timersRan(const OrvaneScene& scene, double now, std::size_t ran) override {
        append(app::timersLine(now, ran, scene.pendingTimers()));
    }
    void composed(const OrvaneScene& scene, const CompositionReport& report) override {
        append(app::composeLine(scene, report));
    }
    void beatFired(const OrvaneScene& scene, const BeatReport& report) override {
        append(app::beatLine(scene, report));
    }
    void append(const std::string& line) {
        text += line;
        text += '\n';
    }
};

struct Show {
    std::unique_ptr<OrvaneScene> scene;
    PixelSize frame;
    TraceRecorder trace;
    bool tracing = false;

    DamageTracker damage;
    FramePlan plan;  // the frame's walk of the tree, kept for its memory
    ImageTable images;
    std::vector<float> list{float(Op::end)};
    bool moving = false;

    // ShowDriver's clock: set at the first step.
    std::optional<FrameClock> ticks;
    std::int64_t nextTick = 0;
    double nextDraw = -std::numeric_limits<double>::infinity();
};

Show show;

// The page redraws whole tiles of this grid, clipped to each, so that the browser cuts paths
// at the same edges in a partial redraw and a full one (orvane.js says why that matters).
constexpr int tilePixels = 128;

// The tiles (within the frame) that `rects` reach, each once.
std::vector<PixelRect> tilesReached(const std::vector<PixelRect>& rects, const PixelSize& frame) {
    const int columns = (frame.width + tilePixels - 1) / tilePixels;
    std::vector<bool> reached(std::size_t(columns) *
                              ((frame.height + tilePixels - 1) / tilePixels));
    std::vector<PixelRect> tiles;
    const PixelRect whole{0, 0, frame.width, frame.height};
    for (const PixelRect& r : rects) {
        if (r.empty()) continue;
        for (int row = r.y / tilePixels; row * tilePixels < r.bottom(); ++row)
            for (int column = r.x / tilePixels; column * tilePixels < r.right(); ++column) {
                const std::size_t index = std::size_t(row) * columns + column;
                if (reached[index]) continue;
                reached[index] = true;
                tiles.push_back(whole.intersected(
                    {column * tilePixels, row * tilePixels, tilePixels, tilePixels}));
            }
    }
    return tiles;
}

// The damage since the last list and the drawing of it at `time`; then, as the native
// driver does after a redraw, ended animations are dropped and the schedule read.
void writeFrame(double time) {
    const Layer& root = *show.scene->root();
    // One walk of the tree, read by the damage tracker and the list.
    show.plan.build(root, FramePlan::deviceFor(show.frame.height, show.scene->scale()), time);
    const std::vector<PixelRect> damaged = tilesReached(
        show.damage.update(show.plan, show.frame.width, show.frame.height, show.scene->scale()),
        show.frame);
    show.list.clear();
    writeDisplayList(show.plan, damaged, show.images, show.list);
    show.scene->root()->removeFinishedAnimations(time);
    const AnimationSchedule schedule = animationScheduleAt(root, time);
    show.moving = schedule.moving;
    show.nextDraw = schedule.moving ? time : schedule.nextBegin;
}

}  // namespace
}  // namespace orvane::web

using orvane::web::show;

// A new show of `width` x `height` points at `scale` device pixels per point. Returns 0 and
// builds nothing when the sizes are not finite and at least 1 point, the scale not finite
// and positive, or the frame over 16384 device pixels a side. With `tracing` the scene's
// trace lines collect for orvane_trace_text.
ORVANE_EXPORT(orvane_create)
int orvane_create(double width, double height, double scale, std::uint64_t seed, int tracing) {
    using namespace orvane;
    show.scene.reset();
    if (!(std::isfinite(width) && std::isfinite(height) && width >= 1 && height >= 1)) return 0;
    if (!(std::isfinite(scale) && scale > 0)) return 0;
    const double shownScale = std::max(scale, 1.0);  // the scene's own clamp
    if (!(std::ceil(width * shownScale) <= maxFrameSidePixels &&
          std::ceil(height * shownScale) <= maxFrameSidePixels))
        return 0;
    show = {};
    show.scene = std::make_unique<OrvaneScene>(Size{width, height}, scale, seed);
    show.frame = frameSizeFor(show.scene->size(), show.scene->scale());
    show.tracing = tracing != 0;
    if (show.tracing) {
        show.trace.append(app::sceneLine(*show.scene, seed));
        show.scene->setObserver(&show.trace);
    }
    return 1;
}

// The frame in device pixels and the scale the scene took (scales below 1 count as 1).
ORVANE_EXPORT(orvane_frame_width) int orvane_frame_width() { return show.frame.width; }
ORVANE_EXPORT(orvane_frame_height) int orvane_frame_height() { return show.frame.height; }
ORVANE_EXPORT(orvane_scale) double orvane_scale() { return show.scene ? show.scene->scale() : 0; }

// One frame of the scene at `now`, as `orvane trace` ticks it.
ORVANE_EXPORT(orvane_tick) void orvane_tick(double now) {
    if (show.scene && std::isfinite(now)) show.scene->tick(now);
}

// The live loop's step at media time `now`: a tick when one is due (one however many a stall
// missed), then a display list when the tree may have changed or something moves; otherwise
// an empty list. Returns the media time of the next step wanted: `now` while something moves
// (the page's animation frame paces it), else the next tick or animation begin.
ORVANE_EXPORT(orvane_step) double orvane_step(double now) {
    using namespace orvane;
    show.list.assign(1, float(web::Op::end));
    if (!show.scene || !std::isfinite(now)) return std::numeric_limits<double>::infinity();
    if (!show.ticks) show.ticks = FrameClock{now, showTicksPerSecond};
    bool treeMayHaveChanged = false;
    if (show.ticks->tickTime(show.nextTick) <= now) {
        show.scene->tick(now);
        treeMayHaveChanged = true;
        show.nextTick = show.ticks->ticksDueBy(now);
    }
    if (treeMayHaveChanged || now >= show.nextDraw) web::writeFrame(now);
    return std::min(show.ticks->tickTime(show.nextTick), show.nextDraw);
}

// A display list of what changed since the last one, drawn at `time`, without ticking.
ORVANE_EXPORT(orvane_draw) void orvane_draw(double time) {
    if (show.scene && std::isfinite(time)) orvane::web::writeFrame(time);
}

// The next list covers the whole frame (the canvas lost its pixels).
ORVANE_EXPORT(orvane_redraw_all) void orvane_redraw_all() { show.damage.reset(); }

// The side of the tiles a list's damaged rectangles are (cut by the frame's edges), pixels.
ORVANE_EXPORT(orvane_tile_pixels) int orvane_tile_pixels() { return orvane::web::tilePixels; }

// The last display list: its floats and their count.
ORVANE_EXPORT(orvane_list) const float* orvane_list() { return show.list.data(); }
ORVANE_EXPORT(orvane_list_length) int orvane_list_length() { return int(show.list.size()); }
// Whether an animation ran at the last list's time.
ORVANE_EXPORT(orvane_moving) int orvane_moving() { return show.moving ? 1 : 0; }

// An image a list names: grey bytes, row 0 at the top; null and 0 for an unknown id.
ORVANE_EXPORT(orvane_image_pixels) const std::uint8_t* orvane_image_pixels(int id) {
    const orvane::GreyImage* image = show.images.at(id);
    return image ? image->pixels.data() : nullptr;
}
ORVANE_EXPORT(orvane_image_width) int orvane_image_width(int id) {
    const orvane::GreyImage* image = show.images.at(id);
    return image ? image->width : 0;
}
ORVANE_EXPORT(orvane_image_height) int orvane_image_height(int id) {
    const orvane::GreyImage* image = show.images.at(id);
    return image ? image->height : 0;
}

// The trace lines collected so far (UTF-8, each ending in a newline), then cleared by
// orvane_trace_clear.
ORVANE_EXPORT(orvane_trace_text) const char* orvane_trace_text() { return show.trace.text.data(); }
ORVANE_EXPORT(orvane_trace_length) int orvane_trace_length() { return int(show.trace.text.size()); }
ORVANE_EXPORT(orvane_trace_clear) void orvane_trace_clear() { show.trace.text.clear(); }
