// The beat: one small event between compositions, chosen by style and one draw, acting on
// free blocks only (busyUntil <= the beat's time). An event that acts on nothing is followed
// by a scatter turn, so every beat shows something when it can.
#include <algorithm>
#include <bit>
#include <cmath>

#include "foundation/hypot.h"
#include "scene/orvane_scene.h"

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
    return "?";
}

namespace {

bool isFree(const Block& block, double at) { return block.busyUntil <= at; }

std::vector<BlockRef> freeBlocks(const std::vector<BlockRef>& blocks, double at) {
    std::vector<BlockRef> pool;
    for (const BlockRef& block : blocks)
        if (isFree(*block, at)) pool.push_back(block);
    return pool;
}

BeatEvent eventFor(OrvaneScene::StyleKind style, double r) {
    if (style == OrvaneScene::StyleKind::mosaic) {
        if (r < 0.34) return BeatEvent::lineTurn;
        if (r < 0.62) return BeatEvent::scatterReplace;
        if (r < 0.78) return BeatEvent::motifWave;
        return BeatEvent::lineRecolor;
    }
    if (r < 0.36) return BeatEvent::lineTurn;
    if (r < 0.66) return BeatEvent::ripple;
    if (r < 0.9) return BeatEvent::turnScatter;
    return BeatEvent::figureSwap;
}

}  // namespace

bool areNeighbours(const Spec& b, const Spec& o) {
    const std::int64_t colOverlap =
        std::min(b.col + b.span, o.col + o.span) - std::max(b.col, o.col);
    const std::int64_t rowOverlap =
        std::min(b.row + b.span, o.row + o.span) - std::max(b.row, o.row);
    const bool stacked = colOverlap > 0 && (b.row + b.span == o.row || o.row + o.span == b.row);
    const bool sideBySide = rowOverlap > 0 && (b.col + b.span == o.col || o.col + o.span == b.col);
    return stacked || sideBySide;
}

std::vector<Ink> OrvaneScene::avoidList(const Block& block) const {
    std::vector<Ink> avoid{block.spec.colors.ground};
    for (const BlockRef& other : blocks)
        if (other.get() != &block && areNeighbours(block.spec, other->spec))
            avoid.push_back(other->spec.colors.ground);
    return avoid;
}

BeatReport OrvaneScene::beat(double at) {
    BeatReport report;
    report.at = at;
    actionLog_ = &report.actions;

    // 1.-3. The event, then the fallback when it acted on nothing.
    report.event = eventFor(style.kind, rng.unit());
    if (!runEvent(report.event, at)) {
        report.fallback = true;
        turnScatter(at);
    }
    actionLog_ = nullptr;

    // 4. Mosaic beats come slower than pattern beats.
    if (style.kind == StyleKind::mosaic)
        nextBeat = at + (2.4 + 1.4 * rng.unit());
    else
        nextBeat = at + (1.8 + 1.2 * rng.unit());

    if (observer) observer->beatFired(*this, report);
    return report;
}

bool OrvaneScene::runEvent(BeatEvent event, double at) {
    switch (event) {
        case BeatEvent::lineTurn:
            return lineTurn(at);
        case BeatEvent::scatterReplace:
            return scatterReplace(at);
        case BeatEvent::motifWave:
            return motifWave(at);
        case BeatEvent::lineRecolor:
            return lineRecolor(at);
        case BeatEvent::ripple:
            return ripple(at);
        case BeatEvent::turnScatter:
            return turnScatter(at);
        case BeatEvent::figureSwap:
            return figureSwap(at);
    }
    return false;
}

bool OrvaneScene::lineTurn(double at) {
    const Line line = randomLine();
    const std::int64_t d = rng.unit() < 0.5 ? 1 : -1;
    if (line.members.empty()) return false;

    // Skipped members still count for the delay, so the motion keeps its pace along the line.
    bool turned = false;
    for (std::size_t j = 0; j < line.members.size(); ++j) {
        Block& block = *line.members[j];
        if (!isFree(block, at) || quarterSymmetric.contains(block.spec.motif)) continue;
        std::int64_t n = d;
        if (!halfSymmetric.contains(block.spec.motif) && rng.unit() < 0.15) n = 2 * d;
        turn(block, n, at + static_cast<double>(j) * 0.09);
        turned = true;
    }
    return turned;
}

bool OrvaneScene::scatterReplace(double at) {
    std::vector<BlockRef> pool = freeBlocks(blocks, at);
    rng.shuffle(pool);
    const std::int64_t k = rng.nextInt(3) + 1;
    if (pool.empty()) return false;

    const std::size_t count = std::min(static_cast<std::size_t>(k), pool.size());
    for (std::size_t i = 0; i < count; ++i) {
        const BlockRef& b = pool[i];
        // 1. Heroes keep hero motifs; a tile keeps its motif a quarter of the time.
        Motif motif;
        if (b->spec.span >= 2)
            motif = heroMotif();
        else
            motif = rng.unit() < 0.25 ? b->spec.motif : tileMotif();
        // 2. Neighbours as they are now, earlier replacements of this loop included.
        const Colors colours = colors(avoidList(*b));
        // 3.
        const std::int64_t turns = rng.nextInt(4);
        const std::int64_t corner = rng.nextInt(4);
        // 4.
        Spec spec{b->spec.col, b->spec.row, b->spec.span, motif, colours, turns};
        replace(b, spec, Reveal::iris(corner), at + static_cast<double>(i) * 0.35);
    }
    return true;
}

bool OrvaneScene::motifWave(double at) {
    // 1. Distinct motifs in order of first appearance, busy blocks included.
    std::vector<Motif> motifs;
    for (const BlockRef& block : blocks) {
        const Motif m = block->spec.motif;
        if (quarterSymmetric.contains(m)) continue;
        if (std::find(motifs.begin(), motifs.end(), m) == motifs.end()) motifs.push_back(m);
    }
    if (motifs.empty()) return false;

    // 2.-3. One motif, a random point of the grid and a direction.
    const Motif chosen = motifs[rng.nextInt(static_cast<std::int64_t>(motifs.size()))];
    const double px = rng.unit() * static_cast<double>(cols);
    const double py = rng.unit() * static_cast<double>(rows);
    const std::int64_t d = rng.unit() < 0.5 ? 1 : -1;

    // 4. Every free block of that motif turns, later the farther from the point.
    bool turned = false;
    for (const BlockRef& block : blocks) {
        if (block->spec.motif != chosen || !isFree(*block, at)) continue;
        const Point centre = centreOf(block->spec);
        const double dist = exactHypot(centre.x - px, centre.y - py);
        turn(*block, d, at + dist * 0.07);
        turned = true;
    }
    return turned;
}

bool OrvaneScene::lineRecolor(double at) {
    const Line line = randomLine();
    // The wipe runs the way the line is walked.
    const std::int64_t edge = line.horizontal ? (line.forward ? 0 : 2) : (line.forward ? 1 : 3);
    if (line.members.empty()) return false;

    bool replaced = false;
    for (std::size_t j = 0; j < line.members.size(); ++j) {
        const BlockRef& member = line.members[j];
        if (!isFree(*member, at)) continue;
        Spec spec = member->spec;
        spec.colors = colors(avoidList(*member));
        replace(member, spec, Reveal::wipe(edge), at + static_cast<double>(j) * 0.09);
        replaced = true;
    }
    return replaced;
}

bool OrvaneScene::ripple(double at) {
    // 1.-2. A cell centre, a radius of 1.2 to 2.3 cells and a direction.
    const double px = static_cast<double>(rng.nextInt(cols)) + 0.5;
    const double py = static_cast<double>(rng.nextInt(rows)) + 0.5;
    // One unit in the last place below the double nearest 1.1.
    constexpr double spread = std::bit_cast<double>(std::uint64_t{0x3FF1999999999999});
    const double radius = 1.2 + spread * rng.unit();
    const std::int64_t d = rng.unit() < 0.5 ? 1 : -1;
    if (blocks.empty()) return false;

    // 3. Free asymmetric blocks within the radius turn outward from the centre.
    bool turned = false;
    for (const BlockRef& block : blocks) {
        if (!isFree(*block, at) || quarterSymmetric.contains(block->spec.motif)) continue;
        const Point centre = centreOf(block->spec);
        const double dist = exactHypot(centre.x - px, centre.y - py);
        if (dist > radius) continue;
        turn(*block, d, at + dist * 0.12);
        turned = true;
    }
    return turned;
}

bool OrvaneScene::figureSwap(double at) {
    std::vector<BlockRef> pool = freeBlocks(blocks, at);
    rng.shuffle(pool);
    const std::int64_t k = rng.nextInt(2) + 1;
    if (pool.empty()) return false;

    const std::size_t count = std::min(static_cast<std::size_t>(k), pool.size());
    for (std::size_t i = 0; i < count; ++i) {
        const BlockRef& p = pool[i];
        const std::int64_t corner = rng.nextInt(4);
        Spec spec = p->spec;
        std::swap(spec.colors.a, spec.colors.b);
        replace(p, spec, Reveal::iris(corner), at + static_cast<double>(i) * 0.4);
    }
    return true;
}

}  // namespace orvane
