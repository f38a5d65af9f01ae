/*
 * Holds the fixed tables behind the inks and palettes. The names, the colours and both weight
 * lists of a palette are indexed by an ink's raw value, so their entries must keep the enum's
 * order.
 */
#include "foundation/ink.h"

namespace orvane {

std::string_view inkName(Ink ink) {
    static constexpr std::array<std::string_view, 5> names = {"paper", "black", "red", "yellow",
                                                              "blue"};
    return names[rawValue(ink)];
}

const std::array<Color, 5>& inkColors() {
    static const std::array<Color, 5> colors = {
        Color{0.937, 0.906, 0.839, 1.0},  // paper
        Color{0.106, 0.102, 0.098, 1.0},  // black
        Color{0.839, 0.227, 0.157, 1.0},  // red
        Color{0.953, 0.737, 0.106, 1.0},  // yellow
        Color{0.106, 0.302, 0.627, 1.0},  // blue
    };
    return colors;
}

const std::array<Palette, 5>& Palette::all() {
    // Ground weights come first, then figure weights. A 0, as for yellow and blue in "Ink", gives
    // that ink no weight.
    static const std::array<Palette, 5> palettes = {
        Palette{"Classic", {4, 2, 2, 1.6, 2}, {2, 3, 3, 2.6, 3}},
        Palette{"Ink", {4, 3, 1.6, 0, 0}, {2, 3, 3.4, 0, 0}},
        Palette{"Night", {0.8, 5, 1.4, 0.7, 2}, {2.2, 1, 3, 3, 2.2}},
        Palette{"Sun", {3, 1, 2.2, 3.2, 1}, {2, 3, 3, 1, 2.6}},
        Palette{"Blue hour", {3, 2, 0.6, 0.8, 4}, {3, 2, 2, 3, 1.4}},
    };
    return palettes;
}

}  // namespace orvane
