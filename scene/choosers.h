// Every per-block choice of motif and ink, and the tables behind them. A Choosers reads the
// current palette and vocabulary and draws from the scene's random source; it changes
// nothing else. Draws per call:
//   tileMotif   one unit(); then, with a vocabulary and unless plain, one weighted()
//   heroMotif   one unit() when the vocabulary holds a hero motif, then one nextInt()
//   figure      one weighted(); a nextInt() only when no weight is left
//   colors      one weighted() for the ground, then figure() twice
#pragma once

#include <array>
#include <span>

#include "foundation/ink.h"
#include "foundation/random.h"
#include "geometry/motif.h"
#include "scene/tuning.h"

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
inline constexpr double groundDamping = tuning::choosers::groundDamping;

class Choosers {
  public:
    // Holds references: all three must outlive it.
    Choosers(SplitMix64& rng, const Palette& palette, std::span<const Motif> vocabulary)
        : rng_(rng), palette_(palette), vocabulary_(vocabulary) {}

    // The motif of a new 1 x 1 tile: plain now and then, else by weight over the vocabulary.
    Motif tileMotif();
    // The motif of a new hero: a vocabulary hero motif, or one of the fallback list.
    Motif heroMotif();
    // One figure ink, never one of `on`, their clashing partners or `excluding`.
    Ink figure(std::span<const Ink> on, std::span<const Ink> excluding);
    // A colour triple whose ground is steered away from `avoiding` (once per listing).
    Colors colors(std::span<const Ink> avoiding);

  private:
    SplitMix64& rng_;
    const Palette& palette_;
    std::span<const Motif> vocabulary_;
};

}  // namespace orvane
