// Motifs that a quarter turn, or a half turn, leaves looking the same: turning them would
// spend an event on nothing visible.
#pragma once

#include "geometry/motif.h"

namespace orvane {

inline constexpr MotifSet quarterSymmetric{Motif::plain, Motif::circle, Motif::target,
                                           Motif::diamond, Motif::petals};
inline constexpr MotifSet halfSymmetric{Motif::lens, Motif::eye, Motif::band, Motif::truchet,
                                        Motif::truchetBand};

}  // namespace orvane
