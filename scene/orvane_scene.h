// One running picture: its layer tree, grid, grain, random source, blocks and timers. A host
// builds one for a size, scale and seed, attaches root() to its own layer, and then only
// calls tick(now) once per frame; an observer, if set, is told what each tick did.
//
// Layer tree:  root (paper, clips)
//                content - every block layer, later ones on top
//                grain   - tiles of one 384 x 384 grey image, faint
// Everything random comes from one SplitMix64, in a fixed order, so a scene is a pure
// function of its seed, size, scale and the times it is ticked at. Main thread only.
//
// Where the engine lives (each module takes what it uses explicitly and says what it draws):
//   orvane_scene.h/construction.cpp  the scene: its state, construction and read-only views
//   tick.cpp            the frame entry: timers, then a composition or a beat
//   grid.h              the cells over the screen, block frames, centres and neighbours
//   grain.h             the grain image and its tiles
//   timer_queue.h       deferred actions in append order
//   style.h             style, palette and vocabulary of the current composition
//   composition.h       style and vocabulary choice, wave focus, pattern layout, reveal
//                       wave, handover
//   mosaic_layout.h     heroes, tiles and their colours
//   choosers.h          motif weights, hero motifs, figure inks and colour triples
//   animations.h        turn and reveal of one block (tempo.h: curves and durations)
//   block_stage.h       the block list and what a turn or a replacement touches
//   line_events.h       random lines and scatter turns
//   beat.h              the beat and its events
//   symmetry.h          motifs a turn leaves unchanged
//   tuning.h            every probability, delay and count, named with its reason
//   scene_observer.h, scene_reports.h  how tools watch a scene without the engine printing
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/coordinates.h"
#include "foundation/image.h"
#include "foundation/ink.h"
#include "foundation/layer.h"
#include "foundation/random.h"
#include "geometry/block.h"
#include "geometry/motif.h"
#include "scene/block_stage.h"
#include "scene/grid.h"
#include "scene/scene_observer.h"
#include "scene/style.h"
#include "scene/timer_queue.h"

namespace orvane {

class OrvaneScene {
  public:
    using Style = orvane::Style;
    using StyleKind = orvane::StyleKind;

    // Builds the layer tree, the grid and the grain inside one transaction. No blocks yet.
    // Callers pass a finite size of at least 1 x 1 point; a scale below 1 is taken as 1.
    OrvaneScene(Size size, double scale, std::uint64_t seed);
    OrvaneScene(const OrvaneScene&) = delete;
    OrvaneScene& operator=(const OrvaneScene&) = delete;

    // The frame entry, the only call a host makes after construction: runs due timers, then
    // at most one composition or beat, all inside one transaction.
    void tick(double now);

    // The top layer, for the host to attach and detach.
    const LayerRef& root() const { return root_; }

    // Told about timers, compositions and beats; not owned; none by default.
    void setObserver(SceneObserver* observer) { observer_ = observer; }

    // --- Read-only views, for hosts and tools. Fixed at construction:
    Size size() const { return size_; }
    double scale() const { return scale_; }
    const Grid& grid() const { return grid_; }
    const GreyImage& grainImage() const { return *grainImage_; }
    std::size_t grainTileCount() const { return grain_->sublayers().size(); }

    // --- Changing as the scene runs:
    bool started() const { return started_; }  // whether the first tick has happened
    const SplitMix64& rng() const { return rng_; }
    const Style& style() const { return composition_.style; }
    const Palette& palette() const { return composition_.palette; }
    const std::vector<Motif>& vocabulary() const { return composition_.vocabulary; }
    // The blocks on screen, in list order.
    std::size_t blockCount() const { return blocks_.size(); }
    const Block& block(std::size_t index) const { return *blocks_.at(index); }
    double nextBeat() const { return nextBeat_; }
    double nextWave() const { return nextWave_; }
    std::size_t pendingTimers() const { return timers_.size(); }
    // Ticks so far that changed the layer tree: the first, and each that ran a timer or began
    // a composition or a beat. Between two such ticks only animations move anything.
    std::uint64_t treeChanges() const { return treeChanges_; }

  private:
    void startComposition(double at);
    void fireBeat(double at);
    BlockStage stage();

    const LayerRef root_;
    const Size size_;
    const double scale_;
    const LayerRef content_;
    const LayerRef grain_;
    const Grid grid_;

    SplitMix64 rng_;
    std::shared_ptr<const GreyImage> grainImage_;  // shared by every grain tile
    std::vector<BlockRef> blocks_;
    TimerQueue timers_;
    bool started_ = false;
    std::uint64_t treeChanges_ = 0;
    double nextBeat_;
    double nextWave_;
    Composition composition_;

    SceneObserver* observer_ = nullptr;
};

}  // namespace orvane
