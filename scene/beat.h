// The beat: one small event between compositions, chosen by style and one draw, acting on
// free blocks only (busyUntil <= the beat's time). An event that acts on nothing is followed
// by a scatter turn, so every beat shows something when it can.
#pragma once

#include <cstdint>

#include "foundation/random.h"
#include "scene/block_stage.h"
#include "scene/grid.h"
#include "scene/scene_reports.h"
#include "scene/style.h"

namespace orvane {

// What a beat works on. The composition's palette and vocabulary feed the choosers of
// replacement blocks; the stage's blocks are turned and replaced through it.
struct BeatInputs {
    SplitMix64& rng;
    const Composition& composition;
    const Grid& grid;
    BlockStage stage;
};

// The event a beat's first draw `r` selects for a style.
BeatEvent eventFor(StyleKind style, double r);

// Runs one beat at `at`. Draws: one unit() for the event, the event's own draws, the
// fallback scatter's draws if the event acted on nothing, then one unit() for the next beat.
// The report lists every turn and replacement in order and carries the next beat's time.
BeatReport beat(const BeatInputs& in, double at);

// The events. Each reports whether it acted on at least one block; the draws of each, in
// order, are listed with it. "Free" means busyUntil <= at.
bool runEvent(BeatEvent event, const BeatInputs& in, double at);
// randomLine(); one unit() for the direction, even on an empty line; then one unit() per
// free member whose motif is neither quarter- nor half-symmetric, for a half turn.
bool lineTurn(const BeatInputs& in, double at);
// shuffle() of the free blocks; one nextInt() for how many; then per block: heroMotif() for
// a hero, else one unit() and perhaps tileMotif(); colors(); nextInt() for turns; nextInt()
// for the iris corner.
bool scatterReplace(const BeatInputs& in, double at);
// One nextInt() for the motif among the asymmetric motifs on screen (none when there is
// one); unit() for x, unit() for y, unit() for the direction.
bool motifWave(const BeatInputs& in, double at);
// randomLine(); then colors() per free member.
bool lineRecolor(const BeatInputs& in, double at);
// nextInt() for the column, nextInt() for the row, unit() for the radius, unit() for the
// direction, all before looking at a block.
bool ripple(const BeatInputs& in, double at);
// shuffle() of the free blocks; one nextInt() for how many; one nextInt() per block for the
// iris corner.
bool figureSwap(const BeatInputs& in, double at);

}  // namespace orvane
