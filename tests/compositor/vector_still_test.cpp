#include "compositor/vector_still.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/error.h"
#include "render_helpers.h"

namespace orvane {
namespace {

using namespace orvane::testing;

std::string encode(const Layer& root, Size size, VectorFormat format) {
    const std::vector<unsigned char> bytes = encodeVectorStill(root, 0, size, 1, format);
    return {bytes.begin(), bytes.end()};
}

std::size_t occurrences(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
    return count;
}

// The first bytes of the first PNG embedded in an SVG (base64 decoded).
std::string embeddedPngStart(const std::string& svg) {
    const std::string marker = "data:image/png;base64,";
    const auto at = svg.find(marker);
    if (at == std::string::npos) return {};
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0, count = 0;
    for (auto i = at + marker.size(); i < svg.size() && bytes.size() < 32; ++i) {
        const auto value = alphabet.find(svg[i]);
        if (value == std::string::npos) break;
        bits = (bits << 6) | unsigned(value), count += 6;
        if (count >= 8) bytes += char((bits >> (count -= 8)) & 0xff);
    }
    return bytes;
}

// Tiles of one 4 x 4 image, 4 points a side, at the given cells (column, row) of a grid
// starting at `origin`, faded as the grain is.
LayerRef tiles(const std::vector<Point>& cells, Point origin = {0, 0}, double side = 4) {
    static const auto image = GreyImage::make(4, 4, 4, std::vector<std::uint8_t>(16, 200));
    auto layer = Layer::make("tiles");
    layer->setFrame({{0, 0}, {40, 30}});
    for (const Point& cell : cells) {
        auto tile = Layer::make("tile");
        tile->setFrame({{origin.x + cell.x * side, origin.y + cell.y * side}, {side, side}});
        tile->contents = image;
        tile->magnificationFilter = MagnificationFilter::nearest;
        layer->addSublayer(tile);
    }
    layer->opacity = 0.07f;
    return layer;
}

// Everything the scene draws: a background, a rounded clip around a filled path, a layer
// through a mask, and a faded grid of tiles.
LayerRef busyTree() {
    auto root = solidLayer({{0, 0}, {40, 30}}, white, "paper");
    auto clipped = solidLayer({{2, 2}, {16, 16}}, blue, "clipped");
    clipped->masksToBounds = true;
    clipped->cornerRadius = 4;
    auto shape = ShapeLayer::make("triangle");
    shape->setFrame({{0, 0}, {16, 16}});
    shape->path.move({0, 0});
    shape->path.line({30, 0});
    shape->path.line({0, 30});
    shape->path.close();
    shape->fillColor = red;
    clipped->addSublayer(shape);
    root->addSublayer(clipped);
    auto masked = solidLayer({{20, 2}, {16, 16}}, red, "masked");
    masked->mask = solidLayer({{0, 0}, {16, 16}}, black);
    masked->mask->cornerRadius = 8;
    root->addSublayer(masked);
    std::vector<Point> grid;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 10; ++column) grid.push_back({double(column), double(row)});
    root->addSublayer(tiles(grid));
    return root;
}

TEST(VectorStill, SvgKeepsPathsClipsMasksAndOneImage) {
    const std::string svg = encode(*busyTree(), {40, 30}, VectorFormat::svg);
    EXPECT_NE(svg.find("width=\"40px\" height=\"30px\""), std::string::npos) << svg.substr(0, 400);
    EXPECT_GE(occurrences(svg, "<path"), 3u);
    EXPECT_GE(occurrences(svg, "<clipPath"), 1u);
    EXPECT_GE(occurrences(svg, "<mask"), 2u);  // the mask, and the grid's opacity
    // The eighty tiles: one image under one pattern, nothing rasterised as a fallback.
    EXPECT_EQ(occurrences(svg, "<image"), 1u);
    EXPECT_EQ(occurrences(svg, "<pattern"), 1u);
    // A grey image embedded as a grey PNG (colour type 0 in its header), not as RGB.
    const std::string png = embeddedPngStart(svg);
    ASSERT_GE(png.size(), 26u);
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(png[25], 0);
}

TEST(VectorStill, PdfHasThePageSizeAndOneImage) {
    const std::string pdf = encode(*busyTree(), {40, 30}, VectorFormat::pdf);
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 40 30 ]"), std::string::npos);
    EXPECT_EQ(occurrences(pdf, "/Subtype /Image"), 1u);
    EXPECT_GE(occurrences(pdf, "/SMask"), 2u);  // the mask, and the grid's opacity
    // Nothing from the clock: the same tree gives the same bytes.
    EXPECT_EQ(pdf.find("/CreationDate"), std::string::npos);
    EXPECT_EQ(pdf, encode(*busyTree(), {40, 30}, VectorFormat::pdf));
}

TEST(VectorStill, OnlyAFullGridOfEqualTilesBecomesOnePattern) {
    // Tiles drawn through a group each come with a pattern of their own.
    struct Case {
        const char* what;
        LayerRef layer;
        std::size_t patterns;
    };
    auto shifted = tiles({{0, 0}, {1, 0}});
    shifted->sublayers()[1]->position.x += 1;  // overlaps its neighbour
    auto mixed = tiles({{0, 0}, {1, 0}});
    mixed->sublayers()[1]->contents = GreyImage::make(4, 4, 4, std::vector<std::uint8_t>(16, 9));
    const Case cases[] = {
        {"a full grid off the origin", tiles({{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {3, 5}), 1},
        {"a grid with a hole", tiles({{0, 0}, {1, 0}, {0, 1}}), 3},
        {"a tile off the grid", shifted, 2},
        {"two images", mixed, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto root = solidLayer({{0, 0}, {40, 30}}, white);
        root->addSublayer(c.layer);
        const std::string svg = encode(*root, {40, 30}, VectorFormat::svg);
        EXPECT_EQ(occurrences(svg, "<pattern"), c.patterns);
    }
}

TEST(VectorStill, RefusesAnEmptyPageOrABadScale) {
    const auto root = busyTree();
    EXPECT_THROW(encodeVectorStill(*root, 0, {0, 30}, 1, VectorFormat::svg), InvalidInput);
    EXPECT_THROW(encodeVectorStill(*root, 0, {40, 30}, 0, VectorFormat::pdf), InvalidInput);
}

}  // namespace
}  // namespace orvane
