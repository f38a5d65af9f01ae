/*
 * Holds the motif vocabulary as constant tables and answers lookups by motif, by index and by
 * name. The parts table and the name list are both indexed by motifIndex, so their rows must
 * follow the order of the enum. Small helpers build the parts in unit-cell coordinates, and the
 * tables are never changed once built.
 */
#include "geometry/motif.h"

#include <numbers>
#include <vector>

namespace orvane {

namespace {

constexpr double pi = std::numbers::pi;

Part quarter(std::int64_t corner, double r, Role role = Role::a) {
    return {Shape{QuarterShape{corner, r}}, role};
}
Part band(std::int64_t corner, double r0, double r1) {
    return {Shape{BandShape{corner, r0, r1}}, Role::a};
}
Part disc(double cx, double cy, double r, Role role) { return {Shape{DiscShape{cx, cy, r}}, role}; }
// The flat side passes through (cx, cy): centre (0.5, 0), r 0.5 and facing pi / 2 give a dome
// standing on the bottom edge, its top at (0.5, 0.5).
Part half(double cx, double cy, double r, double facing, Role role) {
    return {Shape{HalfShape{cx, cy, r, facing}}, role};
}
Part poly(std::vector<Point> points) { return {Shape{PolyShape{std::move(points)}}, Role::a}; }

// Built on the first call and kept for the rest of the program, which lets partsOf hand out spans
// into it. A missing row would still compile and leave an empty list at the end, shifting the
// motifs after the gap.
const std::array<std::vector<Part>, motifCount>& partsTable() {
    static const std::array<std::vector<Part>, motifCount> table = {{
        /* plain */ {},
        /* quarter */ {quarter(0, 1)},
        /* quarterDot */ {quarter(0, 1), quarter(2, 0.34, Role::b)},
        /* arc */ {band(0, 0.5, 1)},
        /* lens */ {{Shape{LensShape{}}, Role::a}},
        /* eye */ {{Shape{LensShape{}}, Role::a}, disc(0.5, 0.5, 0.13, Role::b)},
        /* half */ {half(0.5, 0, 0.5, pi / 2, Role::a)},
        /* halfPair */ {half(0.5, 0, 0.5, pi / 2, Role::a), half(0.5, 1, 0.5, -pi / 2, Role::b)},
        /* circle */ {disc(0.5, 0.5, 0.5, Role::a)},
        /* target */ {disc(0.5, 0.5, 0.5, Role::a), disc(0.5, 0.5, 0.2, Role::b)},
        /* splitCircle */ {half(0.5, 0.5, 0.5, pi, Role::a), half(0.5, 0.5, 0.5, 0, Role::b)},
        /* triangle */ {poly({{0, 0}, {1, 0}, {0, 1}})},
        /* triangleDot */ {poly({{0, 0}, {1, 0}, {0, 1}}), disc(0.72, 0.72, 0.15, Role::b)},
        /* bars */
        {poly({{0, 0}, {1, 0}, {1, 0.25}, {0, 0.25}}),
         poly({{0, 0.5}, {1, 0.5}, {1, 0.75}, {0, 0.75}})},
        /* band */ {poly({{0, 0.375}, {1, 0.375}, {1, 0.625}, {0, 0.625}})},
        /* arch */ {{Shape{ArchShape{}}, Role::a}},
        /* diamond */ {poly({{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}})},
        /* petals */ {quarter(0, 0.5), quarter(1, 0.5), quarter(2, 0.5), quarter(3, 0.5)},
        /* truchet */ {quarter(0, 0.5), quarter(2, 0.5)},
        /* truchetBand */ {band(0, 1.0 / 3.0, 2.0 / 3.0), band(2, 1.0 / 3.0, 2.0 / 3.0)},
    }};
    return table;
}

constexpr std::array<std::string_view, motifCount> names = {
    "plain",    "quarter", "quarterDot", "arc",         "lens",     "eye",         "half",
    "halfPair", "circle",  "target",     "splitCircle", "triangle", "triangleDot", "bars",
    "band",     "arch",    "diamond",    "petals",      "truchet",  "truchetBand"};

}  // namespace

const std::array<Motif, motifCount>& allMotifs() {
    static const std::array<Motif, motifCount> motifs = [] {
        std::array<Motif, motifCount> all{};
        // The cast relies on the enumerators running from 0 without gaps.
        for (int i = 0; i < motifCount; ++i) all[i] = static_cast<Motif>(i);
        return all;
    }();
    return motifs;
}

// Positions here are not motif indices: entry 0 is truchet, whose motifIndex is 18.
const std::array<Motif, 7>& patternMotifs() {
    static constexpr std::array<Motif, 7> patterns = {
        Motif::truchet,  Motif::truchetBand, Motif::quarter, Motif::half,
        Motif::triangle, Motif::arc,         Motif::lens};
    return patterns;
}

// The index is not checked, so motif must be one of the enumerators.
std::span<const Part> partsOf(Motif motif) { return partsTable()[motifIndex(motif)]; }

std::string_view motifName(Motif motif) { return names[motifIndex(motif)]; }

// Exact, case-sensitive match; an unknown or empty name gives none.
std::optional<Motif> motifNamed(std::string_view name) {
    for (int i = 0; i < motifCount; ++i)
        if (names[i] == name) return static_cast<Motif>(i);
    return std::nullopt;
}

}  // namespace orvane
