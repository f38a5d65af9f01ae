// The tables behind every per-block choice of motif and ink.
#pragma once

#include <array>

#include "foundation/ink.h"
#include "geometry/motif.h"

namespace orvane {

// Relative chance of each motif wherever motifs are drawn by weight. plain and truchet weigh
// nothing: plain tiles come from their own draw, truchet only from a pattern.
double motifWeight(Motif motif);

// The motifs that can fill a 2 x 2 or 3 x 3 hero block, and the list a hero falls back on.
inline constexpr MotifSet heroMotifs{Motif::quarter,     Motif::quarterDot, Motif::arc,
                                     Motif::lens,        Motif::eye,        Motif::half,
                                     Motif::halfPair,    Motif::circle,     Motif::target,
                                     Motif::splitCircle, Motif::triangle,   Motif::arch};
inline constexpr std::array<Motif, 6> heroFallback{
    Motif::circle, Motif::quarter, Motif::target, Motif::splitCircle, Motif::half, Motif::arc};

// A figure ink never stands on, or beside, the other ink of this pair in one block.
constexpr bool clash(Ink x, Ink y) {
    return (x == Ink::paper && y == Ink::yellow) || (x == Ink::yellow && y == Ink::paper);
}

// Each time an ink is to be avoided as a ground, its weight is multiplied by this.
inline constexpr double groundDamping = 0.12;

}  // namespace orvane
