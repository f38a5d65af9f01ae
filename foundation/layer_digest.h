// A 64-bit digest of what a layer draws at a media time: equal digests mean the same drawing,
// so callers can tell a changed layer from an unchanged one without keeping a copy of it. Used
// for redraw tracking and for cached rasters of unchanged subtrees.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

#include "foundation/affine.h"
#include "foundation/color.h"
#include "foundation/coordinates.h"
#include "foundation/digest_mix.h"
#include "foundation/layer.h"

namespace orvane {

struct LayerDigest {
    std::uint64_t value = digestSeed;

    void add(std::uint64_t v) { value = mixDigest(value, v); }
    void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
    void add(bool v) { add(std::uint64_t{v}); }
    void add(const void* p) {
        add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)));
    }
    void add(const Color& c) { add(c.red), add(c.green), add(c.blue), add(c.alpha); }
    void add(const std::optional<Color>& c) {
        add(c.has_value());
        if (c) add(*c);
    }
    void add(const Rect& r) {
        add(r.origin.x), add(r.origin.y), add(r.size.width), add(r.size.height);
    }
    void add(const Affine& m) { add(m.xx), add(m.yx), add(m.xy), add(m.yy), add(m.x0), add(m.y0); }
};

// Everything about the layer that decides what it draws at `time`: its own properties and
// transform, its path (by the path's own digest), its mask's whole subtree (unless `withMask`
// is false: then nothing of the mask), and with `withSublayers` its sublayers'.
void digestLayer(const Layer& layer, double time, LayerDigest& digest, bool withSublayers,
                 bool withMask = true);
// The same with the layer's own transform values at `time` already found.
void digestLayer(const Layer& layer, const Layer::ShownTransform& shown, double time,
                 LayerDigest& digest, bool withSublayers, bool withMask = true);

}  // namespace orvane
