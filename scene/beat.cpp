/*
 * Carries out one small change between compositions: beat() draws an event for the style, lets it
 * turn or replace blocks through the stage, falls back to a scatter turn when the event acted on
 * nothing, and draws the time of the next beat. The stage marks the blocks it touches as busy and
 * writes each action to the report's log. Randomness comes from one shared generator, so the
 * number and order of draws are part of the behaviour: moving one changes what follows from the
 * same seed. Several events therefore draw before they test for an empty list.
 */
#include "scene/beat.h"

#include <algorithm>
#include <cmath>

#include "foundation/hypot.h"
#include "scene/choosers.h"
#include "scene/line_events.h"
#include "scene/symmetry.h"
#include "scene/tuning.h"

namespace orvane {

std::string_view beatEventName(BeatEvent event) {
    switch (event) {
        case BeatEvent::lineTurn:
            return "lineTurn";
        case BeatEvent::scatterReplace:
            return "scatterReplace";
        case BeatEvent::motifWave:
            return "motifWave";
        case BeatEvent::lineRecolor:
            return "lineRecolor";
        case BeatEvent::ripple:
            return "ripple";
        case BeatEvent::turnScatter:
            return "turnScatter";
        case BeatEvent::figureSwap:
            return "figureSwap";
    }
    // Reached only by a value outside the cases above.
    return "?";
}

using namespace tuning;

namespace {

// The comparison is inclusive, so a block whose animation ends exactly at `at` is free. A replaced
// block has busyUntil at infinity and never passes.
bool isFree(const Block& block, double at) { return block.busyUntil <= at; }

// The pool holds its own references, in list order, so it stays valid while BlockStage::replace()
// overwrites entries of the stage's list.
std::vector<BlockRef> freeBlocks(const std::vector<BlockRef>& blocks, double at) {
    std::vector<BlockRef> pool;
    for (const BlockRef& block : blocks)
        if (isFree(*block, at)) pool.push_back(block);
    return pool;
}

// The choosers of replacement blocks, over the composition's palette and vocabulary.
Choosers choosersFor(const BeatInputs& in) {
    return {in.rng, in.composition.palette, in.composition.vocabulary};
}

std::int64_t direction(SplitMix64& rng) {
    return rng.unit() < event_odds::counterClockwise ? 1 : -1;
}

}  // namespace

// The thresholds are cumulative and must ascend within a style: an event's odds are the gap
// between its threshold and the one before, and the last event takes the rest. With thresholds of
// 0.3 and 0.5, for instance, r = 0.4 would select the second event. Any style but mosaic uses the
// pattern thresholds.
BeatEvent eventFor(StyleKind style, double r) {
    using namespace event_odds;
    if (style == StyleKind::mosaic) {
        if (r < mosaicLineTurn) return BeatEvent::lineTurn;
        if (r < mosaicScatterReplace) return BeatEvent::scatterReplace;
        if (r < mosaicMotifWave) return BeatEvent::motifWave;
        return BeatEvent::lineRecolor;
    }
    if (r < patternLineTurn) return BeatEvent::lineTurn;
    if (r < patternRipple) return BeatEvent::ripple;
    if (r < patternTurnScatter) return BeatEvent::turnScatter;
    return BeatEvent::figureSwap;
}

BeatReport beat(const BeatInputs& in, double at) {
    BeatReport report;
    report.at = at;
    // The copy shares the generator, grid and blocks with `in`; only its log pointer differs. A
    // log the caller had set on its stage receives nothing from this beat.
    BeatInputs logged = in;
    logged.stage.log = &report.actions;

    // 1.-3. The event, then the fallback when it acted on nothing.
    const StyleKind style = in.composition.style.kind;
    report.event = eventFor(style, in.rng.unit());
    // `fallback` records that the scatter was tried, not that it turned anything, since its result
    // is dropped. When the event was itself turnScatter, it runs a second time with new draws.
    if (!runEvent(report.event, logged, at)) {
        report.fallback = true;
        turnScatter(in.rng, logged.stage, at);
    }

    // 4. Mosaic beats come slower than pattern beats.
    using namespace beat_timing;
    // Counted from this beat's own time, not from the end of its animations, and drawn last, after
    // whatever the events consumed.
    if (style == StyleKind::mosaic)
        report.nextBeat = at + (mosaicShortest + mosaicSpread * in.rng.unit());
    else
        report.nextBeat = at + (patternShortest + patternSpread * in.rng.unit());
    return report;
}

bool runEvent(BeatEvent event, const BeatInputs& in, double at) {
    switch (event) {
        case BeatEvent::lineTurn:
            return lineTurn(in, at);
        case BeatEvent::scatterReplace:
            return scatterReplace(in, at);
        case BeatEvent::motifWave:
            return motifWave(in, at);
        case BeatEvent::lineRecolor:
            return lineRecolor(in, at);
        case BeatEvent::ripple:
            return ripple(in, at);
        case BeatEvent::turnScatter:
            return turnScatter(in.rng, in.stage, at);
        case BeatEvent::figureSwap:
            return figureSwap(in, at);
    }
    // Tells beat() that nothing was acted on, so an unlisted value leads to the fallback.
    return false;
}

bool lineTurn(const BeatInputs& in, double at) {
    const Line line = randomLine(in.rng, in.grid, in.stage.blocks);
    const std::int64_t d = direction(in.rng);
    if (line.members.empty()) return false;

    // Skipped members still count for the delay, so the motion keeps its pace along the line.
    bool turned = false;
    for (std::size_t j = 0; j < line.members.size(); ++j) {
        Block& block = *line.members[j];
        if (!isFree(block, at) || quarterSymmetric.contains(block.spec.motif)) continue;
        std::int64_t n = d;
        // The symmetry test comes first, so a half-symmetric motif uses no draw and keeps its
        // quarter turn. With d = -1 the block turns by -1 or -2, and the latter also takes the
        // longer duration.
        if (!halfSymmetric.contains(block.spec.motif) && in.rng.unit() < event_odds::halfTurnOnLine)
            n = 2 * d;
        // The stage sets busyUntil from this delayed start, so a block still waiting for its turn
        // already counts as busy.
        in.stage.turn(block, n, at + static_cast<double>(j) * event_tempo::lineStep);
        turned = true;
    }
    return turned;
}

bool scatterReplace(const BeatInputs& in, double at) {
    std::vector<BlockRef> pool = freeBlocks(in.stage.blocks, at);
    in.rng.shuffle(pool);
    // nextInt(n) gives 0 to n - 1, so k is at least 1. The pool size caps it below: k = 3 with two
    // free blocks replaces two.
    const std::int64_t k = in.rng.nextInt(event_reach::mostScatterReplaced) + 1;
    if (pool.empty()) return false;

    Choosers choose = choosersFor(in);
    const std::size_t count = std::min(static_cast<std::size_t>(k), pool.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Refers into the shuffled pool, not the stage's list, so it still names the old block
        // after replace() has put the new one in its place.
        const BlockRef& b = pool[i];
        // 1. Heroes keep hero motifs; a tile sometimes keeps its motif and takes new inks.
        Motif motif;
        if (b->spec.span >= 2)
            motif = choose.heroMotif();
        else
            motif = in.rng.unit() < event_odds::keepTileMotif ? b->spec.motif : choose.tileMotif();
        // 2. Neighbours as they are now, earlier replacements of this loop included.
        const Colors colours = choose.colors(in.stage.avoidList(*b));
        // 3.
        const std::int64_t turns = in.rng.nextInt(4);
        const std::int64_t corner = in.rng.nextInt(4);
        // 4.
        Spec spec{b->spec.col, b->spec.row, b->spec.span, motif, colours, turns};
        // Column, row and span are carried over, so the new block covers exactly the old one. Each
        // call swaps out only its own block, so later pool entries are still in the list when they
        // are reached.
        in.stage.replace(b, spec, Reveal::iris(corner),
                         at + static_cast<double>(i) * event_tempo::scatterReplaceStep);
    }
    return true;
}

bool motifWave(const BeatInputs& in, double at) {
    // 1. Distinct motifs in order of first appearance, busy blocks included.
    std::vector<Motif> motifs;
    for (const BlockRef& block : in.stage.blocks) {
        const Motif m = block->spec.motif;
        if (quarterSymmetric.contains(m)) continue;
        // Listing a motif once gives each the same chance however common it is: nine blocks of one
        // and a single block of another are each chosen one time in two.
        if (std::find(motifs.begin(), motifs.end(), m) == motifs.end()) motifs.push_back(m);
    }
    if (motifs.empty()) return false;

    // 2.-3. One motif, a random point of the grid and a direction.
    const Motif chosen = motifs[in.rng.nextInt(static_cast<std::int64_t>(motifs.size()))];
    // The point is in grid cells and may fall anywhere inside a cell, unlike the cell centre that
    // ripple() uses.
    const double px = in.rng.unit() * static_cast<double>(in.grid.cols);
    const double py = in.rng.unit() * static_cast<double>(in.grid.rows);
    const std::int64_t d = direction(in.rng);

    // 4. Every free block of that motif turns, later the farther from the point.
    bool turned = false;
    for (const BlockRef& block : in.stage.blocks) {
        // Busy blocks counted when the motif was chosen, so all of its blocks may be skipped here;
        // the result is then false and beat() falls back.
        if (block->spec.motif != chosen || !isFree(*block, at)) continue;
        const Point centre = centreOf(block->spec);
        const double dist = exactHypot(centre.x - px, centre.y - py);
        // The delay grows with distance in cells: from the point (1, 1), a block centred on (4, 5)
        // is 5 cells away and starts 5 * motifWavePerCell after `at`.
        in.stage.turn(*block, d, at + dist * event_tempo::motifWavePerCell);
        turned = true;
    }
    return turned;
}

bool lineRecolor(const BeatInputs& in, double at) {
    const Line line = randomLine(in.rng, in.grid, in.stage.blocks);
    // The wipe runs the way the line is walked.
    const std::int64_t edge = line.horizontal ? (line.forward ? 0 : 2) : (line.forward ? 1 : 3);
    if (line.members.empty()) return false;

    Choosers choose = choosersFor(in);
    bool replaced = false;
    for (std::size_t j = 0; j < line.members.size(); ++j) {
        const BlockRef& member = line.members[j];
        if (!isFree(*member, at)) continue;
        Spec spec = member->spec;
        // The list already holds the new blocks of earlier members, so their new grounds are
        // shunned too. The block's own ground is in the list as well, but is only made less
        // likely, so it can come up again.
        spec.colors = choose.colors(in.stage.avoidList(*member));
        in.stage.replace(member, spec, Reveal::wipe(edge),
                         at + static_cast<double>(j) * event_tempo::lineStep);
        replaced = true;
    }
    return replaced;
}

bool ripple(const BeatInputs& in, double at) {
    // 1.-2. A cell centre, a radius and a direction.
    const double px = static_cast<double>(in.rng.nextInt(in.grid.cols)) + 0.5;
    // The half moves the point from the cell's corner to its centre: row 3 gives 3.5.
    const double py = static_cast<double>(in.rng.nextInt(in.grid.rows)) + 0.5;
    const double radius =
        event_reach::rippleShortestRadius + event_reach::rippleRadiusSpread * in.rng.unit();
    const std::int64_t d = direction(in.rng);
    if (in.stage.blocks.empty()) return false;

    // 3. Free asymmetric blocks within the radius turn outward from the centre.
    bool turned = false;
    // Turning alters the block and leaves the list as it is, so the live list can be walked
    // directly. The events that replace blocks from a pool need that separate copy.
    for (const BlockRef& block : in.stage.blocks) {
        if (!isFree(*block, at) || quarterSymmetric.contains(block->spec.motif)) continue;
        const Point centre = centreOf(block->spec);
        const double dist = exactHypot(centre.x - px, centre.y - py);
        // A block centred exactly on the radius still turns.
        if (dist > radius) continue;
        in.stage.turn(*block, d, at + dist * event_tempo::ripplePerCell);
        turned = true;
    }
    return turned;
}

bool figureSwap(const BeatInputs& in, double at) {
    std::vector<BlockRef> pool = freeBlocks(in.stage.blocks, at);
    in.rng.shuffle(pool);
    const std::int64_t k = in.rng.nextInt(event_reach::mostFiguresSwapped) + 1;
    if (pool.empty()) return false;

    const std::size_t count = std::min(static_cast<std::size_t>(k), pool.size());
    for (std::size_t i = 0; i < count; ++i) {
        const BlockRef& p = pool[i];
        const std::int64_t corner = in.rng.nextInt(4);
        Spec spec = p->spec;
        // Only the two figure inks change places; ground, motif and turns stay. With the ground
        // unchanged there is no need to consult avoidList() or draw new colours.
        std::swap(spec.colors.a, spec.colors.b);
        in.stage.replace(p, spec, Reveal::iris(corner),
                         at + static_cast<double>(i) * event_tempo::figureSwapStep);
    }
    // The pool is not empty and k is at least 1, so at least one block was replaced.
    return true;
}

}  // namespace orvane
