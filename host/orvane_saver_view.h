// The screen-saver view: hosts one scene in its own layer, builds a new scene with a fresh
// seed whenever its size or backing scale changes, ticks it on every frame with the media
// time its host read for that frame, and ends the process when the screen saver stops,
// except in the small preview of the system settings.
//
// The operations mirror the platform's view callbacks one to one, so each adapter (macOS
// ScreenSaverView, SDL window, X11 hack) only forwards calls. Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "foundation/coordinates.h"
#include "foundation/layer.h"
#include "host/frame_clock.h"
#include "host/saver_platform.h"
#include "scene/orvane_scene.h"

namespace orvane {

class OrvaneSaverView {
  public:
    // The host asks for a frame this often (FrameClock's live rate).
    static constexpr double animationTimeInterval = 1.0 / showTicksPerSecond;
    // Used when the view is in no window and there is no main screen.
    static constexpr double fallbackScale = 2;

    // Runs setUp(); builds nothing yet.
    explicit OrvaneSaverView(SaverPlatform& platform);
    OrvaneSaverView(const OrvaneSaverView&) = delete;
    OrvaneSaverView& operator=(const OrvaneSaverView&) = delete;

    // Platform callbacks.
    void startAnimation();
    // `now`: the media time the host read for this frame; the view reads no clock itself.
    void animateOneFrame(double now);
    void setFrameSize(Size size);
    void viewDidChangeBackingProperties();
    // The stop notification: ends the process with status 0 when endsProcessOnStop().
    void screenSaverWillStop();
    // Whether the stop notification ends the process: outside preview, and for a view larger
    // than any preview even when the host calls it one. macOS 14 and 15 report isPreview for
    // the full-screen views too, and a process that never ends keeps every view it was given.
    static bool endsProcessOnStop(bool isPreview, Size bounds);
    bool endsProcessOnStop() const;
    // The largest view the system settings' preview shows; a larger one is full screen.
    static constexpr Size largestPreview{400, 300};
    // No settings, so no configuration sheet.
    static constexpr bool hasConfigureSheet() { return false; }

    // The view's own layer, in the paper ink; the scene's root is its only sublayer.
    const LayerRef& hostLayer() const { return host_; }
    // The current scene; none until the bounds are at least 1 x 1 point.
    const OrvaneScene* scene() const { return scene_.get(); }
    OrvaneScene* scene() { return scene_.get(); }
    // Scenes built so far; a rebuild shows up as a change.
    std::uint64_t scenesBuilt() const { return scenesBuilt_; }
    // The seed of the current scene.
    std::optional<std::uint64_t> seed() const { return seed_; }
    // The backing scale the view would build at now: window, else main screen, else 2.
    double backingScale() const;

  private:
    void setUp();
    void buildSceneIfNeeded();

    SaverPlatform& platform_;
    LayerRef host_;
    std::unique_ptr<OrvaneScene> scene_;
    // What the current scene was asked for; the scene itself clamps scales below 1, and
    // comparing against that would rebuild on every frame.
    Size builtSize_;
    double builtScale_ = 0;
    std::optional<std::uint64_t> seed_;
    std::uint64_t scenesBuilt_ = 0;
};

}  // namespace orvane
