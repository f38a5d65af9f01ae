// Where the frame still holds a stored raster, from one render pass to the next. Internal to
// the compositor.
//
// Damage is redrawn in rectangles, and a rectangle that holds a turning block often holds
// unchanged neighbours too, whose stored rasters (compositor/internal/backing_store.h) are
// copied again every frame: each pixel read twice, the raster's and the frame's, to find that
// nothing changed. Once a raster is copied, the frame holds it until something draws there;
// the pass's record (ChangedArea::added) tells that, as any change is in one of its boxes. A
// pass that keeps no such record, or ends early, forgets every raster.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "compositor/internal/changed_area.h"
#include "compositor/pixel_rect.h"

namespace orvane::compositing {

class HeldRasters {
  public:
    // Rasters remembered at most.
    static constexpr std::size_t capacity = 256;

    // The parts of `area` where the frame may not hold the raster with digest `key`.
    std::vector<PixelRect> missing(std::uint64_t key, PixelRect area,
                                   const ChangedArea& changes) const;
    // The raster was copied over `area`, its changes recorded in `changes` up to now.
    void copied(std::uint64_t key, PixelRect area, const ChangedArea& changes);
    // A pass recorded in `changes` ended with every region drawn: keeps what the frame holds.
    void endPass(const ChangedArea& changes);
    void clear() { held_.clear(); }

  private:
    struct Held {
        std::uint64_t key;
        PixelRect area;
        std::size_t since;  // the first box of this pass's record that may have drawn over it
    };
    static bool drawnOver(const Held& held, const ChangedArea& changes);

    std::vector<Held> held_;
};

}  // namespace orvane::compositing
