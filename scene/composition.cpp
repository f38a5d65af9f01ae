#include "scene/composition.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/hypot.h"
#include "scene/animations.h"
#include "scene/choosers.h"
#include "scene/mosaic_layout.h"
#include "scene/tempo.h"
#include "scene/tuning.h"

namespace orvane {

using namespace tuning;

void chooseComposition(SplitMix64& rng, Composition& composition, bool opening) {
    Style& style = composition.style;
    Palette& palette = composition.palette;
    // 1. Style and palette. The opening is fixed and draws nothing.
    if (opening) {
        style = Style::mosaic();
        palette = Palette::all()[0];
    } else {
        using namespace composition_choice;
        const double u = rng.unit();
        const bool wasPattern = style.kind == StyleKind::pattern;
        if (u < (wasPattern ? patternAfterPattern : patternAfterMosaic)) {
            // Never the same pattern twice in a row.
            std::vector<Motif> candidates;
            for (Motif m : patternMotifs())
                if (!(wasPattern && m == style.motif)) candidates.push_back(m);
            style = Style::pattern(
                candidates[rng.nextInt(static_cast<std::int64_t>(candidates.size()))]);
        } else {
            style = Style::mosaic();
        }
        // The palette always changes.
        std::vector<Palette> candidates;
        for (const Palette& p : Palette::all())
            if (p.name != palette.name) candidates.push_back(p);
        palette = candidates[rng.nextInt(static_cast<std::int64_t>(candidates.size()))];
    }

    // 2. Vocabulary: distinct motifs by weight, never plain or truchet, drawn for every
    // style since later draws depend on it.
    std::vector<Motif> pool;
    for (Motif m : allMotifs())
        if (m != Motif::plain && m != Motif::truchet) pool.push_back(m);
    std::vector<Motif>& vocabulary = composition.vocabulary;
    vocabulary.clear();
    std::vector<double> weights;
    for (int i = 0; i < composition_choice::vocabularySize; ++i) {
        weights.clear();
        for (Motif m : pool) weights.push_back(motifWeight(m));
        auto k = rng.weighted(weights);
        if (!k) break;
        vocabulary.push_back(pool[*k]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(*k));
    }
}

Wave randomWave(SplitMix64& rng, const Grid& grid, bool opening) {
    using namespace wave_choice;
    const double centreX = static_cast<double>(grid.cols) / 2,
                 centreY = static_cast<double>(grid.rows) / 2;
    if (opening) return Wave::radial(centreX, centreY);
    const double u = rng.unit();
    if (u < fromCorner) {
        const double w = static_cast<double>(grid.cols), h = static_cast<double>(grid.rows);
        switch (rng.nextInt(4)) {
            case 0:
                return Wave::radial(0, 0);
            case 1:
                return Wave::radial(w, 0);
            case 2:
                return Wave::radial(w, h);
            default:
                return Wave::radial(0, h);
        }
    }
    if (u < fromCentre) return Wave::radial(centreX, centreY);
    if (u < fromCell) {
        const double fx = static_cast<double>(rng.nextInt(grid.cols)) + 0.5;
        const double fy = static_cast<double>(rng.nextInt(grid.rows)) + 0.5;
        return Wave::radial(fx, fy);
    }
    return Wave::sweep(rng.nextInt(4));
}

std::vector<Spec> patternLayout(SplitMix64& rng, const Palette& palette, const Grid& grid,
                                Motif motif) {
    // 1.-2. One colour scheme for the whole grid.
    Choosers choose(rng, palette, {});
    const Ink g = allInks[rng.weighted(palette.ground).value_or(0)];
    const std::array<Ink, 1> onGround{g};
    const Ink a = choose.figure(onGround, {});
    const std::array<Ink, 2> onBoth{g, a};
    const Ink b = choose.figure(onBoth, {});

    // Ground and first figure ink trade places on these four motifs only.
    const bool groundSwaps = motif == Motif::quarter || motif == Motif::arc ||
                             motif == Motif::half || motif == Motif::triangle;

    // 3. Row-major from the lower left, a few cells varied.
    std::vector<Spec> specs;
    specs.reserve(static_cast<std::size_t>(grid.cols * grid.rows));
    for (std::int64_t r = 0; r < grid.rows; ++r) {
        for (std::int64_t c = 0; c < grid.cols; ++c) {
            Colors colours{g, a, b};
            if (rng.unit() < pattern_layout::figureSwap) {
                colours = {g, b, a};
            } else if (groundSwaps && rng.unit() < pattern_layout::groundSwap) {
                colours = {a, g, b};
            }
            Spec spec;
            spec.col = c;
            spec.row = r;
            spec.span = 1;
            spec.motif = motif;
            spec.colors = colours;
            spec.turns = rng.nextInt(4);
            specs.push_back(spec);
        }
    }
    return specs;
}

namespace {

// How far a block's centre lies from where the wave starts, in cells.
double waveDistance(const Wave& wave, const Grid& grid, const Spec& spec) {
    const Point centre = centreOf(spec);
    if (wave.kind == Wave::Kind::radial)
        return exactHypot(centre.x - wave.focus.x, centre.y - wave.focus.y);
    switch (wave.edge & 3) {
        case 0:
            return centre.x;
        case 1:
            return centre.y;
        case 2:
            return static_cast<double>(grid.cols) - centre.x;
        default:
            return static_cast<double>(grid.rows) - centre.y;
    }
}

// A sweep opens each block from the side it comes from; a radial wave from the block's
// corner that faces the focus.
Reveal revealFacing(const Wave& wave, const Spec& spec) {
    if (wave.kind == Wave::Kind::sweep) return Reveal::wipe(wave.edge);
    const Point centre = centreOf(spec);
    const bool right = wave.focus.x >= centre.x, up = wave.focus.y >= centre.y;
    return Reveal::iris(right ? (up ? 2 : 1) : (up ? 3 : 0));
}

}  // namespace

std::vector<BlockRef> revealWave(SplitMix64& rng, const BlockStage& stage,
                                 const std::vector<Spec>& specs, CompositionReport& report) {
    using namespace composition_timing;
    // 5. Blocks; nothing on screen yet.
    std::vector<BlockRef> fresh;
    fresh.reserve(specs.size());
    for (const Spec& spec : specs) fresh.push_back(stage.make(spec));

    // 6. Each block starts the later the farther it lies from the focus, over the wave's
    // spread, plus a little jitter.
    std::vector<double> distances;
    distances.reserve(fresh.size());
    double farthest = 0;
    for (const BlockRef& block : fresh) {
        const double d = waveDistance(report.wave, stage.grid, block->spec);
        distances.push_back(d);
        farthest = std::max(farthest, d);
    }
    if (farthest <= smallestReach) farthest = smallestReach;

    report.reveals.reserve(fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        Block& block = *fresh[i];
        stage.content.addSublayer(block.layer);
        const double u = rng.unit();
        const Reveal kind = revealFacing(report.wave, block.spec);
        double start = report.at + (distances[i] * waveSpread) / farthest;
        start = start + u * waveJitter;
        reveal(block, kind, start);
        report.reveals.push_back({kind, start});
    }
    return fresh;
}

void handOver(const BlockStage& stage, std::vector<BlockRef> fresh,
              const CompositionReport& report) {
    std::vector<BlockRef> previous = std::move(stage.blocks);
    stage.blocks = fresh;
    stage.timers.add(report.handoverAt, [previous = std::move(previous), fresh] {
        for (const BlockRef& block : previous) block->layer->removeFromSuperlayer();
        for (const BlockRef& block : fresh) block->layer->mask = nullptr;
    });
}

CompositionReport recompose(SplitMix64& rng, Composition& composition, const BlockStage& stage,
                            double at) {
    using namespace composition_timing;
    CompositionReport report;
    report.at = at;
    const bool opening = stage.blocks.empty();

    // 1.-2. Style, palette and vocabulary.
    chooseComposition(rng, composition, opening);
    // 3. Wave focus.
    report.wave = randomWave(rng, stage.grid, opening);
    // 4. Layout.
    std::vector<Spec> specs;
    if (composition.style.kind == StyleKind::mosaic) {
        Choosers choose(rng, composition.palette, composition.vocabulary);
        specs = mosaicLayout(rng, choose, stage.grid);
    } else {
        specs = patternLayout(rng, composition.palette, stage.grid, composition.style.motif);
    }
    // 5.-6. Blocks and their reveal wave; the wave ends when its last reveal does.
    std::vector<BlockRef> fresh = revealWave(rng, stage, specs, report);
    double waveEnd = at;
    for (const BlockRef& block : fresh) waveEnd = std::max(waveEnd, block->busyUntil);
    // 7. Handover: the old blocks leave the list now and the screen once the wave has ended.
    report.handoverAt = waveEnd + handoverDelay;
    handOver(stage, std::move(fresh), report);
    // 8. Next events.
    report.nextBeat = waveEnd + firstBeatDelay;
    report.nextWave = at + (rng.unit() * lifeSpread + shortestLife);
    return report;
}

}  // namespace orvane
