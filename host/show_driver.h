// Runs a view the way the platform's screen-saver host and compositor would: the view gets a
// frame 15 times a second, and the picture is redrawn at the display's rate while something
// moves and not at all while nothing does. After each redraw, animations that have ended are
// dropped. The desktop window and the X11 hack hand it their loop (run); the macOS view,
// whose loop AppKit runs, calls step from its timer and display-link callbacks.
//
// The view's frames follow FrameClock: tick k at T0 + k/15, T0 being the first step's time,
// each handed the time the step read. A step that finds several ticks due (after a stall)
// gives the view one frame and moves on to the first tick still to come: missed frames are
// not made up, as the platform does, and the rhythm keeps its phase.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "foundation/coordinates.h"
#include "host/animation_schedule.h"
#include "host/frame_clock.h"
#include "host/frame_rate_overlay.h"
#include "host/orvane_saver_view.h"
#include "host/presenter.h"
#include "host/show_host.h"

namespace orvane {

class ShowDriver {
  public:
    // `drawInterval`: seconds between redraws while something moves (one display refresh,
    // or longer to cap the frame rate; 0 when the host's own display callback paces them).
    // An interval longer than the view's (1/15 s) holds its frames back too.
    ShowDriver(OrvaneSaverView& view, double drawInterval,
               Presenter::Redraw redraw = Presenter::Redraw::damagedRectangles);
    // The draw interval asked for at each step's media time (PowerAwareDrawInterval, which
    // follows the power source): when it changes, the redraw slots start again at the new
    // interval from the first tick.
    using DrawIntervalAt = std::function<double(double now)>;
    ShowDriver(OrvaneSaverView& view, DrawIntervalAt drawIntervalAt,
               Presenter::Redraw redraw = Presenter::Redraw::damagedRectangles);

    // Steps at the host's clock and waits in between, never longer than one tick interval so
    // the stop signal (SIGTERM, SIGINT) is seen promptly, until the view asks to exit, the
    // host's window goes away or a stop signal arrives. Returns the exit status.
    int run(ShowHost& host);

    // Does what is due at media time `now` (a frame of the view, a redraw presented on
    // `surface`) and returns the media time at which it wants the next step.
    double step(double now, ShowSurface& surface);

    // What hosts report from their events.
    // The window's size changed, in points: the view follows and everything is shown again.
    void resized(Size points);
    // The window moved to a screen with another backing scale.
    void backingChanged();
    // The window's contents were lost (exposed): show the whole frame again.
    void exposed() { presentAll_ = true; }
    // The user or the system ends the show: the view's stop notification.
    void stop() { view_.screenSaverWillStop(); }

    // Draws the frame rate in a corner from now on (XScreenSaver's -fps).
    void showFrameRate();
    // The frame-rate overlay; none unless shown.
    const FrameRateOverlay* frameRate() const { return frameRate_.get(); }

    const Presenter& presenter() const { return presenter_; }
    // Draw in the host's memory (Presenter::drawInto).
    void drawInto(Presenter::FrameMemory memory) { presenter_.drawInto(std::move(memory)); }
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    // The redraws so far, presented or not (one where nothing changed presents nothing).
    std::uint64_t redraws() const { return redraws_; }
    // The view's frames so far.
    std::uint64_t viewFrames() const { return viewFrames_; }

  private:
    // The slot for the redraw after one due at `dueAt`: the next slot when that redraw kept
    // one (on it or on a tick standing in for it), else the first slot a draw interval on; a
    // tick at most a quarter interval after the slot takes its place (it then shows the
    // view's frame).
    double slotAfter(double dueAt) const;
    // The first slot at or after `time` (an animation's begin), or the tick standing in for
    // it; `time` itself without slots.
    double slotAtOrAfter(double time) const;
    double tickStandingInFor(double slot) const;
    // The slot a redraw at `time` keeps: one it is on, or a quarter interval late for at
    // most (a tick standing in); none off the grid or without slots.
    std::optional<std::int64_t> slotKeptBy(double time) const;
    void chooseDrawInterval(double interval);

    OrvaneSaverView& view_;
    Presenter presenter_;
    double drawInterval_;
    DrawIntervalAt drawIntervalAt_;    // none: drawInterval_ stays
    std::optional<FrameClock> ticks_;  // set at the first step
    // Redraws keep to slots one draw interval apart from the first tick, so that the view's
    // frames, which fall on every fourth slot at 60 redraws a second, share a wake-up with a
    // redraw: the process wakes once per redraw, not once more per tick in between. None
    // without a draw interval.
    std::optional<FrameClock> slots_;
    std::int64_t nextTick_ = 0;
    double nextDraw_ = -std::numeric_limits<double>::infinity();
    // The cap: no redraw before this slot.
    double earliestDraw_ = -std::numeric_limits<double>::infinity();
    bool redrawOwed_ = false;  // a view frame not yet drawn (held back by the cap)
    bool presentAll_ = false;
    // The view may have changed its layers since the last redraw (not only their animations
    // moving on): the damage tracker then walks the whole tree, and the animations' times are
    // taken again.
    bool layersTouched_ = true;
    // What the view's scene had done to its layers at the last tick.
    struct SceneState {
        std::uint64_t scenesBuilt = 0, treeChanges = 0;
        friend bool operator==(const SceneState&, const SceneState&) = default;
    };
    SceneState sceneState_;
    std::optional<AnimationTimes> animationTimes_;  // as of the last redraw
    std::unique_ptr<FrameRateOverlay> frameRate_;   // where the presenter's pointer stays valid
    bool overlayOwed_ = false;                      // its text changed since it was drawn
    std::uint64_t framesDrawn_ = 0;
    std::uint64_t redraws_ = 0;
    std::uint64_t viewFrames_ = 0;
};

}  // namespace orvane
