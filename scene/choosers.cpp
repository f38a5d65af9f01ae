// Per-block choices of motif and ink, drawn from the scene's palette and vocabulary.
#include "scene/choosers.h"

#include <array>
#include <vector>

namespace orvane {

double motifWeight(Motif motif) {
    static constexpr std::array<double, motifCount> weights = {
        0,    // plain
        3.0,  // quarter
        1.5,  // quarterDot
        1.2,  // arc
        1.5,  // lens
        1.0,  // eye
        2.5,  // half
        1.5,  // halfPair
        2.0,  // circle
        1.2,  // target
        1.2,  // splitCircle
        2.5,  // triangle
        1.0,  // triangleDot
        1.2,  // bars
        1.0,  // band
        1.5,  // arch
        1.0,  // diamond
        1.2,  // petals
        0,    // truchet
        1.0,  // truchetBand
    };
    return weights[motifIndex(motif)];
}

Motif Choosers::tileMotif() {
    // 1. Some tiles are plain, whatever the vocabulary.
    if (rng_.unit() < tuning::choosers::plainTile) return Motif::plain;
    if (vocabulary_.empty()) return Motif::plain;
    // 2. The rest by weight, over the vocabulary's positions.
    std::array<double, motifCount> weights{};
    for (std::size_t i = 0; i < vocabulary_.size(); ++i) weights[i] = motifWeight(vocabulary_[i]);
    auto k = rng_.weighted(std::span<const double>(weights.data(), vocabulary_.size()));
    return vocabulary_[k.value_or(0)];
}

Motif Choosers::heroMotif() {
    std::array<Motif, motifCount> candidates{};
    std::size_t count = 0;
    for (Motif m : vocabulary_)
        if (heroMotifs.contains(m)) candidates[count++] = m;
    // Mostly a vocabulary motif when there is one; otherwise the fallback list.
    if (count > 0 && rng_.unit() >= tuning::choosers::heroFallback)
        return candidates[rng_.nextInt(static_cast<std::int64_t>(count))];
    return heroFallback[rng_.nextInt(static_cast<std::int64_t>(heroFallback.size()))];
}

Ink Choosers::figure(std::span<const Ink> on, std::span<const Ink> excluding) {
    // 1.-2. Bar the excluded inks, the inks seen with the figure, and their clashing partners.
    std::array<double, 5> weights = palette_.figure;
    std::array<bool, 5> barred{};
    for (Ink ink : allInks) {
        bool bar = false;
        for (Ink x : excluding) bar = bar || x == ink;
        for (Ink x : on) bar = bar || x == ink || clash(ink, x);
        barred[rawValue(ink)] = bar;
        if (bar) weights[rawValue(ink)] = 0;
    }
    // 3. By the palette's figure weights.
    if (auto k = rng_.weighted(weights)) return allInks[*k];
    // 4. No weight left: any ink still allowed, evenly.
    std::array<Ink, 5> allowed{};
    std::size_t count = 0;
    for (Ink ink : allInks)
        if (!barred[rawValue(ink)]) allowed[count++] = ink;
    if (count == 0) return Ink::black;
    if (count == 1) return allowed[0];
    return allowed[rng_.nextInt(static_cast<std::int64_t>(count))];
}

Colors Choosers::colors(std::span<const Ink> avoiding) {
    // 1.-2. An avoided ink is only made less likely, once per listing, never forbidden.
    std::array<double, 5> weights = palette_.ground;
    for (Ink ink : avoiding) weights[rawValue(ink)] *= groundDamping;
    // 3.-5. Ground, then two figure inks, each unlike the inks already chosen.
    const Ink g = allInks[rng_.weighted(weights).value_or(0)];
    const std::array<Ink, 1> onGround{g};
    const Ink a = figure(onGround, {});
    const std::array<Ink, 2> onBoth{g, a};
    const Ink b = figure(onBoth, {});
    return {g, a, b};
}

}  // namespace orvane
