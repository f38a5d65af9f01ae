// How a block is uncovered: a disc growing from one of its corners (iris) or a square
// stretched from one of its edges (wipe). Corners and edges are the screen's, whatever the
// block's turns: corners 0 lower left, 1 lower right, 2 upper right, 3 upper left (read
// modulo 4); edges 0 left, 1 bottom, 2 right, 3 top.
#pragma once

#include <cstdint>

namespace orvane {

struct Reveal {
    enum class Kind : std::uint8_t { iris, wipe };
    Kind kind = Kind::iris;
    std::int64_t index = 0;  // the corner of an iris, the edge of a wipe

    static constexpr Reveal iris(std::int64_t corner) { return {Kind::iris, corner}; }
    static constexpr Reveal wipe(std::int64_t edge) { return {Kind::wipe, edge}; }

    friend constexpr bool operator==(const Reveal&, const Reveal&) = default;
};

}  // namespace orvane
