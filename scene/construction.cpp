#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/transaction.h"
#include "scene/orvane_scene.h"

namespace orvane {

namespace {
constexpr double infinity = std::numeric_limits<double>::infinity();

// Rounds to the nearest integer, halves away from zero.
double roundHalfAway(double v) { return std::round(v); }

// Whole lines along one axis: cells lying on screen to within half a point.
IndexRange wholeRange(double origin, double cell, std::int64_t count, double extent) {
    std::int64_t first = -1, last = -1;
    for (std::int64_t k = 0; k < count; ++k) {
        bool whole = origin + cell * static_cast<double>(k) >= -0.5 &&
                     origin + cell * static_cast<double>(k + 1) <= extent + 0.5;
        if (!whole) continue;
        if (first < 0) first = k;
        last = k;
    }
    if (first < 0) return {0, count};
    return {first, last + 1};
}

std::int64_t lineCount(double extent, double cell) {
    double n = std::ceil(extent / cell - 0.001);
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(n));
}
}  // namespace

OrvaneScene::OrvaneScene(Size size_, double scale_, std::uint64_t seed)
    : root(Layer::make("root")),
      size(size_),
      scale(scale_ > 1 ? scale_ : 1),
      content(Layer::make("content")),
      grain(Layer::make("grain")),
      rng(seed),
      nextBeat(infinity),
      nextWave(infinity),
      style(Style::mosaic()),
      palette(Palette::all()[0]) {
    TransactionScope transaction;

    root->setFrame({{0, 0}, size});
    root->backgroundColor = colorOf(Ink::paper);
    root->masksToBounds = true;

    content->setFrame(root->bounds);
    grain->setFrame(root->bounds);
    root->addSublayer(content);
    root->addSublayer(grain);

    layOutGrid();
    makeGrain();
}

void OrvaneScene::layOutGrid() {
    const double width = size.width, height = size.height;
    double m = height < width ? height : width;
    cell = std::ceil(scale * m / 5) / scale;
    if (cell <= 8) cell = 8;

    cols = lineCount(width, cell);
    rows = lineCount(height, cell);

    origin.x = roundHalfAway((width - static_cast<double>(cols) * cell) * 0.5 * scale) / scale;
    origin.y = roundHalfAway((height - static_cast<double>(rows) * cell) * 0.5 * scale) / scale;

    wholeCols = wholeRange(origin.x, cell, cols, width);
    wholeRows = wholeRange(origin.y, cell, rows, height);
}

void OrvaneScene::makeGrain() {
    // 1. Bytes: two draws each, the mean of two uniforms, triangular around 127.5.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(grainSide) * grainSide);
    for (auto& byte : bytes) {
        double u1 = rng.unit();
        double u2 = rng.unit();
        double v = (u1 + u2) * 0.5 * 255;
        byte = static_cast<std::uint8_t>(std::clamp(std::trunc(v), 0.0, 255.0));
    }

    // 2. One image for every tile; without it the scene runs without grain.
    grainImage = GreyImage::make(grainSide, grainSide, grainSide, bytes);
    if (!grainImage) return;

    // 3. One texel per device pixel: tiles of 384 / scale points, row by row from the bottom.
    const double tile = grainSide / scale;
    if (size.width > 0 && size.height > 0) {
        for (std::int64_t row = 0; tile * static_cast<double>(row) < size.height; ++row) {
            for (std::int64_t col = 0; tile * static_cast<double>(col) < size.width; ++col) {
                const double x = tile * static_cast<double>(col), y = tile * static_cast<double>(row);
                auto layer = Layer::make("grain tile");
                layer->setFrame({{x, y}, {tile, tile}});
                layer->contents = grainImage;
                layer->magnificationFilter = MagnificationFilter::nearest;
                grain->addSublayer(layer);
            }
        }
    }
    grain->opacity = 0.07f;
}

Rect OrvaneScene::frameFor(const Spec& spec) const {
    return {{origin.x + cell * static_cast<double>(spec.col),
             origin.y + cell * static_cast<double>(spec.row)},
            {cell * static_cast<double>(spec.span), cell * static_cast<double>(spec.span)}};
}

}  // namespace orvane
