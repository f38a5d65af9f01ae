// What a composition and a beat did, in the order they did it. The engine fills these in as
// it goes; observers and tests read them. Nothing here affects the scene.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "geometry/block_spec.h"
#include "scene/reveal.h"
#include "scene/wave.h"

namespace orvane {

// The reveal each new block of a composition got, in block-list order.
struct BlockReveal {
    Reveal reveal;
    double start = 0;
};

struct CompositionReport {
    double at = 0;
    Wave wave;
    std::vector<BlockReveal> reveals;
    double handoverAt = 0;  // when the previous composition's layers go
    double nextBeat = 0;    // the first beat of the new composition
    double nextWave = 0;    // the composition after it
};

enum class BeatEvent : std::uint8_t {
    lineTurn,
    scatterReplace,
    motifWave,
    lineRecolor,
    ripple,
    turnScatter,
    figureSwap,
};
std::string_view beatEventName(BeatEvent event);

// One turn or replacement. col and row name the block acted on.
struct BlockAction {
    enum class Kind : std::uint8_t { turn, replace };
    Kind kind = Kind::turn;
    std::int64_t col = 0, row = 0;
    std::int64_t by = 0;  // turn: quarter turns
    Spec spec;            // replace: the new block's spec
    Reveal reveal;        // replace: how the new block opens
    double at = 0;        // start of the animation
    friend bool operator==(const BlockAction&, const BlockAction&) = default;
};

struct BeatReport {
    double at = 0;
    BeatEvent event = BeatEvent::lineTurn;  // the event the draw chose
    bool fallback = false;                  // it acted on no block; a scatter turn ran instead
    std::vector<BlockAction> actions;       // in order, the fallback's last
    double nextBeat = 0;                    // when the beat after this one is due
};

}  // namespace orvane
