// One composition's reveal wave: radial from a focus point in grid units (x counts columns,
// y rows; the grid runs from (0, 0) to (cols, rows)), or a sweep from one grid edge
// (0 left, 1 bottom, 2 right, 3 top).
#pragma once

#include <cstdint>

#include "foundation/coordinates.h"

namespace orvane {

struct Wave {
    enum class Kind : std::uint8_t { radial, sweep };
    Kind kind = Kind::radial;
    Point focus;            // radial only
    std::int64_t edge = 0;  // sweep only

    static constexpr Wave radial(double fx, double fy) { return {Kind::radial, {fx, fy}, 0}; }
    static constexpr Wave sweep(std::int64_t edge) { return {Kind::sweep, {}, edge}; }

    friend constexpr bool operator==(const Wave&, const Wave&) = default;
};

}  // namespace orvane
