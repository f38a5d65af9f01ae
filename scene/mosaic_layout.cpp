#include "scene/mosaic_layout.h"

#include <algorithm>

#include "scene/tuning.h"

namespace orvane {

namespace {

// Spec index per cell, -1 where no spec covers it yet.
class CellMap {
  public:
    CellMap(std::int64_t cols, std::int64_t rows)
        : cols_(cols), rows_(rows), cells_(static_cast<std::size_t>(cols * rows), -1) {}

    std::int64_t& at(std::int64_t col, std::int64_t row) {
        return cells_[static_cast<std::size_t>(row * cols_ + col)];
    }
    std::int64_t cols() const { return cols_; }
    std::int64_t rows() const { return rows_; }

    void mark(const Spec& spec, std::int64_t index) {
        for (std::int64_t r = spec.row; r < spec.row + spec.span; ++r)
            for (std::int64_t c = spec.col; c < spec.col + spec.span; ++c) at(c, r) = index;
    }

  private:
    std::int64_t cols_, rows_;
    std::vector<std::int64_t> cells_;
};

// The block's square with a one-cell margin, cut at the grid's border.
struct Box {
    std::int64_t rowBegin, rowEnd, colBegin, colEnd;
};
Box boxOf(std::int64_t c, std::int64_t r, std::int64_t s, std::int64_t cols, std::int64_t rows) {
    return {std::max<std::int64_t>(0, r - 1), std::min(r + s + 1, rows),
            std::max<std::int64_t>(0, c - 1), std::min(c + s + 1, cols)};
}

// Box cells sharing an edge with the square; the box's four corners are not among them.
bool isRingCell(std::int64_t cc, std::int64_t rr, std::int64_t c, std::int64_t r, std::int64_t s) {
    bool aboveOrBelow = (rr == r - 1 || rr == r + s) && c <= cc && cc < c + s;
    bool beside = (cc == c - 1 || cc == c + s) && r <= rr && rr < r + s;
    return aboveOrBelow || beside;
}

// Phase 1: heroes. At least one is tried, at most one per so many whole cells.
void placeHeroes(SplitMix64& rng, Choosers& choose, const Grid& grid, CellMap& map,
                 std::vector<Spec>& specs) {
    using namespace tuning::mosaic_layout;
    const std::int64_t wc = grid.wholeCols.count(), wr = grid.wholeRows.count();
    const std::int64_t area = wc * wr;
    const std::int64_t n = area >= wholeCellsPerHero ? area / wholeCellsPerHero : 1;
    const std::int64_t tries = 1 + rng.nextInt(n);
    for (std::int64_t hero = 0; hero < tries; ++hero) {
        for (int attempt = 0; attempt < attemptsPerHero; ++attempt) {
            std::int64_t s = 2;
            if (wr >= bigHeroRoom && wc >= bigHeroRoom) s = rng.unit() < bigHero ? 3 : 2;
            if (wc < s || wr < s) break;
            const std::int64_t c = grid.wholeCols.lower + rng.nextInt(wc - s + 1);
            const std::int64_t r = grid.wholeRows.lower + rng.nextInt(wr - s + 1);

            // A free box keeps a free cell between any two heroes, even at a corner.
            const Box box = boxOf(c, r, s, map.cols(), map.rows());
            bool free = true;
            for (std::int64_t rr = box.rowBegin; rr < box.rowEnd && free; ++rr)
                for (std::int64_t cc = box.colBegin; cc < box.colEnd && free; ++cc)
                    free = map.at(cc, rr) < 0;
            if (!free) continue;

            Spec spec;
            spec.col = c;
            spec.row = r;
            spec.span = s;
            spec.motif = choose.heroMotif();
            spec.turns = rng.nextInt(4);
            map.mark(spec, static_cast<std::int64_t>(specs.size()));
            specs.push_back(spec);
            break;
        }
    }
}

// Phase 2: a tile in every cell no hero covers, the partly visible ones included.
void placeTiles(SplitMix64& rng, Choosers& choose, CellMap& map, std::vector<Spec>& specs) {
    for (std::int64_t r = 0; r < map.rows(); ++r) {
        for (std::int64_t c = 0; c < map.cols(); ++c) {
            if (map.at(c, r) >= 0) continue;
            Spec spec;
            spec.col = c;
            spec.row = r;
            spec.span = 1;
            spec.motif = choose.tileMotif();
            spec.turns = rng.nextInt(4);
            map.mark(spec, static_cast<std::int64_t>(specs.size()));
            specs.push_back(spec);
        }
    }
}

// Phase 3: colours in list order; only neighbours coloured earlier steer the ground.
void colourInListOrder(Choosers& choose, CellMap& map, std::vector<Spec>& specs) {
    std::vector<Ink> avoid;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const Spec& spec = specs[i];
        avoid.clear();
        const Box box = boxOf(spec.col, spec.row, spec.span, map.cols(), map.rows());
        for (std::int64_t rr = box.rowBegin; rr < box.rowEnd; ++rr) {
            for (std::int64_t cc = box.colBegin; cc < box.colEnd; ++cc) {
                if (!isRingCell(cc, rr, spec.col, spec.row, spec.span)) continue;
                const std::int64_t j = map.at(cc, rr);
                if (j >= 0 && static_cast<std::size_t>(j) < i)
                    avoid.push_back(specs[static_cast<std::size_t>(j)].colors.ground);
            }
        }
        specs[i].colors = choose.colors(avoid);
    }
}

}  // namespace

std::vector<Spec> mosaicLayout(SplitMix64& rng, Choosers& choose, const Grid& grid) {
    std::vector<Spec> specs;
    CellMap map(grid.cols, grid.rows);
    placeHeroes(rng, choose, grid, map, specs);
    placeTiles(rng, choose, map, specs);
    colourInListOrder(choose, map, specs);
    return specs;
}

}  // namespace orvane
