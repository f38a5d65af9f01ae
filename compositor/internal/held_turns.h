// What turning blocks left in the frame, from one render pass to the next. Internal to the
// compositor.
//
// A turning block's art is composed afresh every frame, yet between two frames its shapes turn
// only a little: outside the bands their edges sweep, its pixels come out as they were. So
// each block is remembered as it was last composed (ground, colours, outlines), and the next
// composition visits only the swept bands (markSwept), as long as the frame still holds the
// block. Damage may redraw a block in parts, so a block is held as pieces, each with the
// outlines it was last composed with, or none where that is not known (parts the first
// composition of a turn did not reach). What else drew where is told by the pass's record
// (ChangedArea::added): any other drawing that may have touched a block's pixels forgets the
// block. A pass that keeps no such record, or ends early, forgets every block.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "compositor/internal/changed_area.h"
#include "compositor/internal/turned_art.h"
#include "foundation/color.h"

namespace orvane::compositing {

// What colours a turning block's pixels besides its outlines.
struct TurnLook {
    Color ground;
    std::vector<Color> fills;  // each shape's
    const void* grainImage = nullptr;
    double grainOpacity = 0;
    int grainX = 0, grainY = 0;
    friend bool operator==(const TurnLook&, const TurnLook&) = default;
};

class HeldTurns {
  public:
    // Blocks remembered at most, and pieces a block; each piece holds its outlines (a few
    // thousand points).
    static constexpr std::size_t capacity = 64;
    static constexpr std::size_t piecesPerBlock = 8;

    // Marks in `marks` the pixels of `part` where the frame may not hold the block whose
    // pixels are `block`, drawn with `look` and `shapes`. False when that is not known (the
    // block is not held, or something else drew over `part` since, in this pass or before):
    // then all of `part` must be composed.
    bool markStale(PixelRect block, PixelRect part, const TurnLook& look,
                   std::span<const TurnedShape> shapes, const ChangedArea& changes,
                   MarkedChunks& marks) const;
    // `part` of the block was composed whole with `shapes`, adding to `changes` from box
    // `firstAdded` of its record on.
    void composed(PixelRect block, PixelRect part, const TurnLook& look,
                  std::vector<TurnedShape> shapes, std::size_t firstAdded,
                  const ChangedArea& changes);
    // A pass recorded in `changes` ended with every region drawn: keeps what the frame holds.
    void endPass(const ChangedArea& changes);
    void clear();

  private:
    using Shapes = std::shared_ptr<const std::vector<TurnedShape>>;
    struct Piece {
        PixelRect area;
        Shapes shapes;  // null where what the frame holds is not known
    };
    // A block's pixels, in pieces that tile them.
    struct Held {
        PixelRect block;
        TurnLook look;
        std::vector<Piece> pieces;
    };
    // A part composed in this pass, and the boxes of the record its composition added.
    struct Part {
        PixelRect area;
        std::size_t firstAdded, endAdded;
    };
    struct Composed {
        PixelRect block;
        TurnLook look;
        Shapes shapes;
        std::vector<Part> parts;
        bool mixed = false;  // drawn two ways in one pass: trusted in neither
    };

    const Held* heldAt(PixelRect block) const;
    // Whether a box of the record from `from` on, other than those `own` parts added, meets
    // `area`.
    static bool drawnOver(PixelRect area, std::span<const Part> own, std::size_t from,
                          const ChangedArea& changes);
    // What the frame holds of the block after this pass, if that is known.
    std::optional<Held> afterPass(const Composed& composed, const ChangedArea& changes) const;

    std::vector<Held> held_;
    std::vector<Composed> composed_;  // in this pass
};

}  // namespace orvane::compositing
