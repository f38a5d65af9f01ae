// The five inks, a block's colour triple and the named palettes.
// Wherever a list is indexed by ink, the index is the ink's raw value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/color.h"

namespace orvane {

enum class Ink : std::uint8_t { paper = 0, black = 1, red = 2, yellow = 3, blue = 4 };

inline constexpr std::array<Ink, 5> allInks = {Ink::paper, Ink::black, Ink::red, Ink::yellow,
                                               Ink::blue};

constexpr int rawValue(Ink ink) { return static_cast<int>(ink); }

// No ink outside 0...4.
constexpr std::optional<Ink> inkFromRaw(std::int64_t raw) {
    if (raw < 0 || raw > 4) return std::nullopt;
    return static_cast<Ink>(raw);
}

std::string_view inkName(Ink ink);

// The colour table, built once per process and shared by every layer.
const std::array<Color, 5>& inkColors();
inline const Color& colorOf(Ink ink) { return inkColors()[rawValue(ink)]; }

struct Colors {
    Ink ground = Ink::paper;
    Ink a = Ink::black;
    Ink b = Ink::red;
    friend constexpr bool operator==(const Colors&, const Colors&) = default;
};

// Relative weights per ink, as ground and as figure colour. Compared by name.
struct Palette {
    std::string_view name;
    std::array<double, 5> ground{};
    std::array<double, 5> figure{};

    // "Classic", "Ink", "Night", "Sun", "Blue hour", in that order.
    static const std::array<Palette, 5>& all();

    friend bool operator==(const Palette& l, const Palette& r) { return l.name == r.name; }
};

}  // namespace orvane
