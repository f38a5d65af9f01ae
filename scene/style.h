// What the current composition draws with: its style (every cell one motif, or heroes among
// varied tiles), its palette and its vocabulary of motifs. Set only by a composition; beats
// and choosers read it.
#pragma once

#include <vector>

#include "foundation/ink.h"
#include "geometry/motif.h"

namespace orvane {

enum class StyleKind { mosaic, pattern };

struct Style {
    StyleKind kind = StyleKind::mosaic;
    Motif motif = Motif::plain;  // meaningful for pattern only
    static Style mosaic() { return {}; }
    static Style pattern(Motif m) { return {StyleKind::pattern, m}; }
    friend bool operator==(const Style& l, const Style& r) {
        return l.kind == r.kind && (l.kind == StyleKind::mosaic || l.motif == r.motif);
    }
};

struct Composition {
    Style style = Style::mosaic();
    Palette palette = Palette::all()[0];
    // Drawn in order; the choosers draw over it by position, so the order matters.
    std::vector<Motif> vocabulary;
};

}  // namespace orvane
