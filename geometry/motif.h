// The motif vocabulary: twenty motifs, each an ordered list of filled primitive shapes in the
// unit cell (x right, y up), tagged with the figure ink (role) that fills them. The list order
// is the stacking order, bottom first. Motif indices are also bit positions in MotifSet.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "geometry/shape.h"

namespace orvane {

enum class Role : std::uint8_t { a, b };

enum class Motif : std::uint8_t {
    plain,
    quarter,
    quarterDot,
    arc,
    lens,
    eye,
    half,
    halfPair,
    circle,
    target,
    splitCircle,
    triangle,
    triangleDot,
    bars,
    band,
    arch,
    diamond,
    petals,
    truchet,
    truchetBand,
};

inline constexpr int motifCount = 20;

constexpr int motifIndex(Motif m) { return static_cast<int>(m); }

struct Part {
    Shape shape;
    Role role = Role::a;
    friend bool operator==(const Part&, const Part&) = default;
};

// All twenty in index order.
const std::array<Motif, motifCount>& allMotifs();
// The seven pattern motifs: truchet, truchetBand, quarter, half, triangle, arc, lens.
const std::array<Motif, 7>& patternMotifs();
// The parts, bottom to top; the same constant list on every call.
std::span<const Part> partsOf(Motif motif);

std::string_view motifName(Motif motif);
std::optional<Motif> motifNamed(std::string_view name);

// A set of motifs as bits by index.
struct MotifSet {
    std::uint32_t bits = 0;

    constexpr MotifSet() = default;
    constexpr MotifSet(std::initializer_list<Motif> motifs) {
        for (Motif m : motifs) bits |= 1u << motifIndex(m);
    }
    constexpr bool contains(Motif m) const { return (bits >> motifIndex(m)) & 1u; }
    constexpr void insert(Motif m) { bits |= 1u << motifIndex(m); }
    friend constexpr bool operator==(const MotifSet&, const MotifSet&) = default;
};

}  // namespace orvane
