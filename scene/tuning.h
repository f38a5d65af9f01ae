// Every tuning number of the engine, named and grouped by the behaviour it shapes. A
// probability p is always tested as unit() < p; times are seconds of the media clock; grid
// lengths are cells. The pictures depend on each value bit for bit: change one and every
// later picture of a seed changes.
#pragma once

#include <bit>
#include <cstdint>

namespace orvane::tuning {

// The grid and the grain (construction).
namespace construction {
inline constexpr double cellsOnShortSide = 5;        // the shorter screen side holds five cells
inline constexpr double smallestCellPoints = 8;      // below this motifs stop reading as shapes
inline constexpr double sliverCells = 0.001;         // a sliver this thin gets no line of its own
inline constexpr double wholeTolerancePoints = 0.5;  // a cell this far over the edge is whole
inline constexpr float grainOpacity = 0.07f;         // felt as paper texture, not seen as noise
}  // namespace construction

// When things happen in the frame entry.
namespace frame {
inline constexpr double lead = 0.05;  // compositions and beats start this far ahead of a frame
inline constexpr double openingDelay = 0.6;  // the first picture waits a moment after start
}  // namespace frame

// When compositions come and how their reveal wave runs.
namespace composition_timing {
inline constexpr double waveSpread = 1.9;   // the last block starts this long after the first
inline constexpr double waveJitter = 0.06;  // up to this much later each, so edges look hand-made
inline constexpr double smallestReach = 0.001;  // a wave that reaches nowhere still divides safely
inline constexpr double handoverDelay = 0.1;    // old layers go this long after the last reveal
inline constexpr double firstBeatDelay = 0.8;   // the picture rests before its first beat
inline constexpr double shortestLife = 28;      // a composition shows at least this long
inline constexpr double lifeSpread = 12;        // and at most this much longer
}  // namespace composition_timing

// What the next composition looks like.
namespace composition_choice {
inline constexpr double patternAfterMosaic = 0.45;   // chance a mosaic gives way to a pattern
inline constexpr double patternAfterPattern = 0.25;  // patterns rarely follow one another
inline constexpr int vocabularySize = 6;             // motifs a composition may use
}  // namespace composition_choice

// Where the reveal wave of a later composition spreads from (cumulative draw bounds).
namespace wave_choice {
inline constexpr double fromCorner = 0.35;  // below: a grid corner
inline constexpr double fromCentre = 0.6;   // below: the grid centre
inline constexpr double fromCell = 0.75;    // below: a random cell; above: a sweep from an edge
}  // namespace wave_choice

// The pattern layout's few varied cells.
namespace pattern_layout {
inline constexpr double figureSwap = 0.06;  // a cell trades its figure inks, on any motif
inline constexpr double groundSwap =
    0.14;  // on motifs with a clear ground, ground and figure trade
}  // namespace pattern_layout

// The mosaic's heroes.
namespace mosaic_layout {
inline constexpr std::int64_t wholeCellsPerHero = 12;  // at most one hero per this many cells
inline constexpr int attemptsPerHero = 24;             // a crowded grid gives a hero up after these
inline constexpr std::int64_t bigHeroRoom = 5;  // whole lines needed on both axes for a 3 x 3 hero
inline constexpr double bigHero = 0.18;         // chance of a 3 x 3 hero where one fits
}  // namespace mosaic_layout

// Per-block choices of motif and ink.
namespace choosers {
inline constexpr double plainTile = 0.18;    // share of tiles left plain, for quiet between shapes
inline constexpr double heroFallback = 0.4;  // a hero takes a fallback motif this often anyway
inline constexpr double groundDamping = 0.12;  // an avoided ground's weight, per listing
}  // namespace choosers

// When beats come, by style: a mosaic is busier to look at, so it beats slower.
namespace beat_timing {
inline constexpr double mosaicShortest = 2.4;
inline constexpr double mosaicSpread = 1.4;
inline constexpr double patternShortest = 1.8;
inline constexpr double patternSpread = 1.2;
}  // namespace beat_timing

// Which event a beat fires: cumulative bounds of one draw, by style.
namespace event_odds {
inline constexpr double mosaicLineTurn = 0.34;
inline constexpr double mosaicScatterReplace = 0.62;
inline constexpr double mosaicMotifWave = 0.78;  // above: a line recolour
inline constexpr double patternLineTurn = 0.36;
inline constexpr double patternRipple = 0.66;
inline constexpr double patternTurnScatter = 0.9;  // above: a figure swap
inline constexpr double rowNotColumn = 0.55;       // screens are wider than high: rows a bit more
inline constexpr double forward = 0.5;             // a line is walked either way alike
inline constexpr double counterClockwise = 0.5;    // both turn directions alike (below: d = +1)
inline constexpr double halfTurnOnLine = 0.15;     // a line member that turns twice as far
inline constexpr double keepTileMotif = 0.25;      // a replaced tile keeps its motif, new inks
inline constexpr double scatterTurn = 0.18;        // share of idle blocks a scatter turns
}  // namespace event_odds

// How far events reach (cells) and how many blocks they take.
namespace event_reach {
inline constexpr std::int64_t mostScatterReplaced = 3;  // one to this many blocks replaced
inline constexpr std::int64_t mostFiguresSwapped = 2;   // one to this many blocks swap inks
inline constexpr double rippleShortestRadius = 1.2;     // a ripple always reaches a neighbour
// One unit in the last place below the double nearest 1.1: ripples reach up to 2.3 cells.
inline constexpr double rippleRadiusSpread =
    std::bit_cast<double>(std::uint64_t{0x3FF1999999999999});
}  // namespace event_reach

// The tempo of staggered turns and reveals within one event (seconds).
namespace event_tempo {
inline constexpr double lineStep = 0.09;  // between neighbours along a line, skipped or not
inline constexpr double scatterReplaceStep = 0.35;  // between blocks a scatter replaces
inline constexpr double figureSwapStep = 0.4;       // between blocks that swap inks
inline constexpr double motifWavePerCell = 0.07;    // delay per cell from the wave's point
inline constexpr double ripplePerCell = 0.12;       // slower than a motif wave: fewer blocks
inline constexpr double scatterSpread = 1.2;        // scatter turns start within this span
}  // namespace event_tempo

}  // namespace orvane::tuning
