// The animations of one block: a turn by quarter turns, and a reveal through a mask that
// grows from a corner or an edge. Each schedules one animation at the absolute media time
// `at`, sets the model value to the end state so nothing jumps afterwards, and records in
// busyUntil when it ends. Takes only the block; draws nothing.
#pragma once

#include <cstdint>

#include "geometry/block.h"
#include "scene/reveal.h"

namespace orvane {

// Adds `by` to the block's turn count (never reduced modulo 4) and rotates its art there,
// replacing a turn still pending; a half turn or more takes longer.
void turn(Block& block, std::int64_t by, double at);

// Gives the block a mask of `kind` that grows over it from `at`, replacing any mask it had.
// The mask stays until its owner clears it.
void reveal(Block& block, Reveal kind, double at);

}  // namespace orvane
