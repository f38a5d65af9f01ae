// What one block shows and where: grid position of its lower-left cell, side in cells,
// motif, inks and accumulated quarter turns (never reduced modulo 4).
#pragma once

#include <cstdint>

#include "foundation/ink.h"
#include "geometry/motif.h"

namespace orvane {

struct Spec {
    std::int64_t col = 0;
    std::int64_t row = 0;
    std::int64_t span = 1;
    Motif motif = Motif::plain;
    Colors colors;
    std::int64_t turns = 0;
    friend bool operator==(const Spec&, const Spec&) = default;
};

}  // namespace orvane
