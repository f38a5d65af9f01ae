// A composition: a new style, palette, vocabulary and grid of blocks, brought on screen as a
// wave of reveals spreading from a point or an edge. The old blocks stay beneath until the
// wave has ended, then a timer takes them away. Draws happen in exactly the order below.
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/hypot.h"
#include "scene/choosers.h"
#include "scene/orvane_scene.h"

namespace orvane {

CompositionReport OrvaneScene::recompose(double at) {
    CompositionReport report;
    report.at = at;
    const bool opening = blocks.empty();

    // 1. Style and palette. The opening is fixed and draws nothing.
    if (opening) {
        style = Style::mosaic();
        palette = Palette::all()[0];
    } else {
        const double u = rng.unit();
        const bool wasPattern = style.kind == StyleKind::pattern;
        if (u < (wasPattern ? 0.25 : 0.45)) {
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

    // 2. Vocabulary: six distinct motifs by weight, never plain or truchet, drawn for every
    // style since later draws depend on it.
    std::vector<Motif> pool;
    for (Motif m : allMotifs())
        if (m != Motif::plain && m != Motif::truchet) pool.push_back(m);
    vocabulary.clear();
    std::vector<double> weights;
    for (int i = 0; i < 6; ++i) {
        weights.clear();
        for (Motif m : pool) weights.push_back(motifWeight(m));
        auto k = rng.weighted(weights);
        if (!k) break;
        vocabulary.push_back(pool[*k]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(*k));
    }

    // 3. Wave focus.
    const Wave wave = randomWave(opening);
    report.wave = wave;

    // 4. Layout.
    const std::vector<Spec> specs =
        style.kind == StyleKind::mosaic ? mosaicLayout() : patternLayout(style.motif);

    // 5. Blocks; nothing on screen yet.
    std::vector<BlockRef> fresh;
    fresh.reserve(specs.size());
    for (const Spec& spec : specs)
        fresh.push_back(std::make_shared<Block>(spec, frameFor(spec), scale));

    // 6. Reveal wave: each block starts later the farther it lies from the focus, over 1.9 s,
    // plus up to 0.06 s of jitter.
    std::vector<double> distances;
    distances.reserve(fresh.size());
    double farthest = 0;
    for (const BlockRef& block : fresh) {
        const Point centre = centreOf(block->spec);
        double d = 0;
        if (wave.kind == Wave::Kind::radial) {
            d = exactHypot(centre.x - wave.focus.x, centre.y - wave.focus.y);
        } else {
            switch (wave.edge & 3) {
                case 0:
                    d = centre.x;
                    break;
                case 1:
                    d = centre.y;
                    break;
                case 2:
                    d = static_cast<double>(cols) - centre.x;
                    break;
                default:
                    d = static_cast<double>(rows) - centre.y;
                    break;
            }
        }
        distances.push_back(d);
        farthest = std::max(farthest, d);
    }
    if (farthest <= 0.001) farthest = 0.001;

    double waveEnd = at;
    report.reveals.reserve(fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        Block& block = *fresh[i];
        content->addSublayer(block.layer);
        const double u = rng.unit();
        Reveal kind = Reveal::wipe(wave.edge);
        if (wave.kind == Wave::Kind::radial) {
            // The corner of the block that faces the focus.
            const Point centre = centreOf(block.spec);
            const bool right = wave.focus.x >= centre.x, up = wave.focus.y >= centre.y;
            kind = Reveal::iris(right ? (up ? 2 : 1) : (up ? 3 : 0));
        }
        double start = at + (distances[i] * 1.9) / farthest;
        start = start + u * 0.06;
        reveal(block, kind, start);
        waveEnd = std::max(waveEnd, block.busyUntil);
        report.reveals.push_back({kind, start});
    }

    // 7. Handover: the old blocks leave the list now and the screen once the wave has ended.
    std::vector<BlockRef> previous = std::move(blocks);
    blocks = fresh;
    report.handoverAt = waveEnd + 0.1;
    timers.push_back({report.handoverAt, [previous = std::move(previous), fresh] {
                          for (const BlockRef& block : previous)
                              block->layer->removeFromSuperlayer();
                          for (const BlockRef& block : fresh) block->layer->mask = nullptr;
                      }});

    // 8. Next events.
    nextBeat = waveEnd + 0.8;
    nextWave = at + (rng.unit() * 12 + 28);

    if (observer) observer->composed(*this, report);
    return report;
}

Wave OrvaneScene::randomWave(bool opening) {
    const double centreX = static_cast<double>(cols) / 2, centreY = static_cast<double>(rows) / 2;
    if (opening) return Wave::radial(centreX, centreY);
    const double u = rng.unit();
    if (u < 0.35) {
        const double w = static_cast<double>(cols), h = static_cast<double>(rows);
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
    if (u < 0.6) return Wave::radial(centreX, centreY);
    if (u < 0.75) {
        const double fx = static_cast<double>(rng.nextInt(cols)) + 0.5;
        const double fy = static_cast<double>(rng.nextInt(rows)) + 0.5;
        return Wave::radial(fx, fy);
    }
    return Wave::sweep(rng.nextInt(4));
}

std::vector<Spec> OrvaneScene::patternLayout(Motif motif) {
    // 1.-2. One colour scheme for the whole grid.
    const Ink g = allInks[rng.weighted(palette.ground).value_or(0)];
    const std::array<Ink, 1> onGround{g};
    const Ink a = figure(onGround, {});
    const std::array<Ink, 2> onBoth{g, a};
    const Ink b = figure(onBoth, {});

    // Ground and first figure ink trade places on these four motifs only.
    const bool groundSwaps = motif == Motif::quarter || motif == Motif::arc ||
                             motif == Motif::half || motif == Motif::triangle;

    // 3. Row-major from the lower left, a few cells varied.
    std::vector<Spec> specs;
    specs.reserve(static_cast<std::size_t>(cols * rows));
    for (std::int64_t r = 0; r < rows; ++r) {
        for (std::int64_t c = 0; c < cols; ++c) {
            Colors colours{g, a, b};
            if (rng.unit() < 0.06) {
                colours = {g, b, a};
            } else if (groundSwaps && rng.unit() < 0.14) {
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

Point centreOf(const Spec& spec) {
    const double half = static_cast<double>(spec.span) * 0.5;
    return {half + static_cast<double>(spec.col), half + static_cast<double>(spec.row)};
}

}  // namespace orvane
