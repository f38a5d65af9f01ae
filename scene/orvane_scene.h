// One running picture: its layer tree, grid, grain, random source, blocks and timers.
//
// Layer tree:  root (paper, clips)
//                content - every block layer, later ones on top
//                grain   - tiles of one 384 x 384 grey image, opacity 0.07
// Everything random comes from `rng`, in a fixed order, so a scene is a pure function of its
// seed, size, scale and the times it is ticked at. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "foundation/coordinates.h"
#include "foundation/image.h"
#include "foundation/ink.h"
#include "foundation/layer.h"
#include "foundation/random.h"
#include "geometry/block.h"
#include "geometry/motif.h"
#include "scene/reveal.h"
#include "scene/scene_observer.h"
#include "scene/scene_reports.h"
#include "scene/wave.h"

namespace orvane {

// A half-open range of grid indices.
struct IndexRange {
    std::int64_t lower = 0, upper = 0;
    std::int64_t count() const { return upper - lower; }
    bool contains(std::int64_t i) const { return lower <= i && i < upper; }
    friend bool operator==(const IndexRange&, const IndexRange&) = default;
};

// A deferred action, run by tick() once now >= at; kept in append order.
struct TimerEntry {
    double at = 0;
    std::function<void()> run;
};

inline constexpr int grainSide = 384;  // pixels of the grain image per side

class OrvaneScene {
public:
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

    // Builds the layer tree, the grid and the grain inside one transaction. No blocks yet.
    // Callers pass a finite size of at least 1 x 1 point; a scale below 1 is taken as 1.
    OrvaneScene(Size size, double scale, std::uint64_t seed);
    OrvaneScene(const OrvaneScene&) = delete;
    OrvaneScene& operator=(const OrvaneScene&) = delete;

    // Fixed at construction.
    const LayerRef root;
    const Size size;
    const double scale;
    const LayerRef content;
    const LayerRef grain;

    SplitMix64 rng;
    double cell = 1;
    std::int64_t cols = 1, rows = 1;
    Point origin;
    IndexRange wholeCols, wholeRows;
    std::vector<BlockRef> blocks;
    std::vector<TimerEntry> timers;
    bool started = false;
    double nextBeat;
    double nextWave;
    Style style;
    Palette palette;
    std::vector<Motif> vocabulary;

    // The grain image shared by every tile; none if it could not be made.
    std::shared_ptr<const GreyImage> grainImage;

    // Frame rectangle of a block with this spec, in content coordinates.
    Rect frameFor(const Spec& spec) const;

    // Told about timers, compositions and beats; not owned; none by default.
    SceneObserver* observer = nullptr;

    // The frame entry, the only call a host makes after construction: runs due timers, then
    // at most one composition or beat, all inside one transaction.
    void tick(double now);

    // --- Engine steps. tick() is what drives them; they are public so that tests can run
    // --- one step at a time from a chosen state.

    // Block animations. Each starts at the absolute media time `at` and sets busyUntil.
    void turn(Block& block, std::int64_t by, double at);
    void reveal(Block& block, Reveal kind, double at);
    // Does nothing when `old` is no longer in `blocks`.
    void replace(const BlockRef& old, const Spec& spec, Reveal kind, double at);

    // Composition: style, palette, vocabulary, layout, blocks, reveal wave, handover.
    CompositionReport recompose(double at);
    Wave randomWave(bool opening);
    std::vector<Spec> patternLayout(Motif motif);
    std::vector<Spec> mosaicLayout();

    // Choosers of motifs and inks for new blocks.
    Motif tileMotif();
    Motif heroMotif();
    Ink figure(std::span<const Ink> on, std::span<const Ink> excluding);
    Colors colors(std::span<const Ink> avoiding);

    // A row or column of blocks in visiting order.
    struct Line {
        std::vector<BlockRef> members;
        bool horizontal = false;  // a row
        bool forward = false;     // left to right, or bottom to top
    };
    Line randomLine();
    bool turnScatter(double now);

    // Beat events; each reports whether it acted on at least one block.
    BeatReport beat(double at);
    bool runEvent(BeatEvent event, double at);
    bool lineTurn(double at);
    bool scatterReplace(double at);
    bool motifWave(double at);
    bool lineRecolor(double at);
    bool ripple(double at);
    bool figureSwap(double at);
    // The block's own ground, then each edge neighbour's ground in list order.
    std::vector<Ink> avoidList(const Block& block) const;

private:
    void layOutGrid();
    void makeGrain();

    // Collects turns and replacements while a beat runs.
    std::vector<BlockAction>* actionLog_ = nullptr;
};

// Motifs that a quarter turn, or a half turn, leaves looking the same.
inline constexpr MotifSet quarterSymmetric{Motif::plain, Motif::circle, Motif::target,
                                           Motif::diamond, Motif::petals};
inline constexpr MotifSet halfSymmetric{Motif::lens, Motif::eye, Motif::band, Motif::truchet,
                                        Motif::truchetBand};
// A block's centre in cell units.
Point centreOf(const Spec& spec);
// Blocks sharing a stretch of edge; touching corners do not count.
bool areNeighbours(const Spec& a, const Spec& b);

}  // namespace orvane
