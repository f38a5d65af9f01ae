// The scene engine. Entry point: OrvaneScene (orvane_scene.h) — build one for a size, scale
// and seed, then call tick(now) once per frame. Where the rest lives:
//   construction.cpp   grid and grain
//   tick.cpp           the frame entry: timers, then a composition or a beat
//   composition.cpp    style, palette, vocabulary, pattern layout, reveal wave, handover
//   mosaic_layout.cpp  heroes, tiles and their colours
//   choosers.h/.cpp    motif weights, hero motifs, figure inks and colour triples
//   animations.cpp     turn, reveal and replace (tempo.h: curves and durations)
//   line_events.cpp    random lines and scatter turns
//   beat.cpp           the beat and its events
//   scene_observer.h   how tools watch a scene without the engine printing
#pragma once

#include "scene/orvane_scene.h"
