// What a render pass changed in the frame, for a host that uploads only that. Internal to the
// compositor.
//
// Most drawing is only known to have touched a box (Cairo's fills): those boxes are taken
// whole. Where the compositor writes rows itself (stored rasters, the art of a turning block)
// it compares them with the frame's as it goes, and only the tiles that changed count.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "compositor/frame.h"
#include "compositor/pixel_rect.h"

namespace orvane::compositing {

class ChangedArea {
  public:
    // Side of the tiles on the device grid that changes found pixel by pixel are rounded out
    // to: an upload costs a request and a few rows' overhead besides its pixels.
    static constexpr int tileSize = 32;

    // Changes come one region at a time, and only from inside it.
    void beginRegion(PixelRect region);
    // Pixels that may have changed (cut to the region).
    void add(PixelRect box);
    void endRegion();

    // Boxes holding every pixel changed in the regions so far, some unchanged ones too.
    const std::vector<PixelRect>& boxes() const { return boxes_; }

    // Every box added in this pass, in order, cut to its region: who drew where, for a
    // composition that trusts what it left in the frame (compositor/internal/held_turns.h).
    const std::vector<PixelRect>& added() const { return added_; }

  private:
    PixelRect region_;
    std::vector<PixelRect> regionBoxes_;
    std::vector<PixelRect> boxes_;
    std::vector<PixelRect> added_;
};

// Writes rows of `area` into `frame` where they differ from its pixels, a tile at a time, and
// tells `changes` (if any) which tiles changed: a run of them along a
// band of tile rows is one box, and grows down while the bands below change the same columns.
class ChangedRowWriter {
  public:
    ChangedRowWriter(Frame& frame, PixelRect area, ChangedArea* changes);
    ~ChangedRowWriter();
    ChangedRowWriter(const ChangedRowWriter&) = delete;
    ChangedRowWriter& operator=(const ChangedRowWriter&) = delete;

    // Row y of the area, rows in increasing order; pixels[0] is the area's left pixel.
    void write(int y, const std::uint32_t* pixels);
    // Only the pixels of row y in `spans` (increasing, apart, within the area; device x, the
    // end exclusive): the others are known to hold what `pixels` has.
    void write(int y, const std::uint32_t* pixels, std::span<const std::pair<int, int>> spans);

  private:
    Frame& frame_;
    PixelRect area_;
    ChangedArea* changes_;
    int firstTile_;
    std::vector<std::uint8_t> changedInBand_;  // per tile of the area's columns
    std::vector<PixelRect> open_;              // boxes that may grow down
    int bandStart_;
    int lastRow_;

    std::uint32_t* beginRow(int y);
    void endBand(int end);
};

}  // namespace orvane::compositing
