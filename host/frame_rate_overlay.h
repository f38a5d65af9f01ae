// XScreenSaver's -fps: the frames drawn a second, on a small plate in the bottom-left corner
// as other hacks show it, updated about once a second. A frame counts when the scene was
// redrawn; while nothing moves none is, and the rate shows 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/presenter.h"

namespace orvane {

class FrameRateOverlay final : public Presenter::Overlay {
  public:
    // A frame of the scene was drawn.
    void frameDrawn() { ++frames_; }
    // Starts counting at the first call; a second or more after the last update, the rate
    // since then becomes the text. True when the text changed and must be drawn again.
    bool update(double now);
    // Media time of the next update; -infinity before the first.
    double nextUpdate() const;
    const std::string& text() const { return text_; }

    // Presenter::Overlay.
    PixelRect placeIn(PixelSize frame, double scale) const override;
    void draw(Frame& frame, PixelRect where) const override;

  private:
    std::optional<double> since_;
    std::uint64_t frames_ = 0;
    std::string text_ = "FPS: --";
};

}  // namespace orvane
