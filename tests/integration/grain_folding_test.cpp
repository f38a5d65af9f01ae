// Folding the grain into the fills: within rounding of blending it after, exact where it
// must be, left alone where it could change more.
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "compositor/compositor.h"
#include "foundation/random.h"
#include "geometry/block.h"
#include "scene/orvane_scene.h"
#include "tests/compositor/render_helpers.h"
#include "tests/integration/shortcut_fixtures.h"

namespace orvane {
namespace {

using namespace orvane::testing;

// Largest difference of any channel between two pictures, and how many pixels differ at all.
struct Difference {
    int maxLevels = 0;
    std::size_t pixels = 0;
};
Difference difference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    Difference d;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int most = 0;
        for (int shift = 0; shift < 32; shift += 8)
            most =
                std::max(most, std::abs(int((a[i] >> shift) & 0xff) - int((b[i] >> shift) & 0xff)));
        d.maxLevels = std::max(d.maxLevels, most);
        d.pixels += most > 0;
    }
    return d;
}

TEST(GrainFolding, StaysWithinTwoLevelsOfBlendingTheGrainAfter) {
    // Quiet, mid-turn and mid-reveal (masks), a faded block, scales that do and do not put
    // the grain's tiles on the frame's edges. Mid-turn, the turning block's art is filled by
    // our own filler when the grain is folded and by Cairo when it is not: there, and only
    // there, soft edges differ by more (exact areas against Cairo's sampled rows and its own
    // flattening of arcs), on a few pixels.
    for (double scale : {1.0, 1.5, 2.0}) {
        const Size size{300, 170};
        BusyScene busy(size, scale);
        busy.blocks[4]->layer->opacity = 0.5f;
        const int width = int(std::ceil(size.width * scale));
        const Rect turning = busy.blocks[1]->layer->frame();
        const PixelRect turningBox{int(std::floor(turning.minX() * scale)),
                                   int(std::floor((size.height - turning.maxY()) * scale)),
                                   int(std::ceil(turning.size.width * scale)) + 1,
                                   int(std::ceil(turning.size.height * scale)) + 1};
        for (double t : {-1.0, 0.3, 0.6, 5.0}) {
            SCOPED_TRACE(::testing::Message() << "scale " << scale << " t " << t);
            const auto folded = render(*busy.scene.root(), size, scale, t, true, {}, true);
            const auto after = render(*busy.scene.root(), size, scale, t, true, {}, false);
            std::vector<std::uint32_t> foldedElsewhere = folded, afterElsewhere = after;
            std::size_t inTurning = 0, softEdges = 0;
            for (std::size_t i = 0; i < folded.size(); ++i) {
                const int x = int(i % width), y = int(i / width);
                if (x < turningBox.x || x >= turningBox.right() || y < turningBox.y ||
                    y >= turningBox.bottom())
                    continue;
                ++inTurning;
                softEdges += difference({folded[i]}, {after[i]}).maxLevels > 2;
                foldedElsewhere[i] = afterElsewhere[i] = 0;
            }
            const Difference d = difference(foldedElsewhere, afterElsewhere);
            EXPECT_LE(d.maxLevels, 2);
            EXPECT_GT(d.pixels, 0u);  // folded: soft edges round differently
            EXPECT_LE(difference(folded, after).maxLevels, t > 0 && t < 1.3 ? 32 : 2);
            EXPECT_LE(softEdges * 10, inTurning);
        }
    }
}

// The signed area of `polygon` inside the pixel square at (px, py): the polygon clipped to
// each side of the square in turn, then the shoelace sum.
double areaInPixel(std::vector<Point> polygon, int px, int py) {
    auto clip = [&](auto inside, auto cross) {
        std::vector<Point> kept;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            if (inside(a)) kept.push_back(a);
            if (inside(a) != inside(b)) kept.push_back(cross(a, b));
        }
        polygon = std::move(kept);
    };
    auto atX = [](double x) {
        return [x](Point a, Point b) {
            return Point{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
        };
    };
    auto atY = [](double y) {
        return [y](Point a, Point b) {
            return Point{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
        };
    };
    clip([&](Point p) { return p.x >= px; }, atX(px));
    clip([&](Point p) { return p.x <= px + 1; }, atX(px + 1));
    clip([&](Point p) { return p.y >= py; }, atY(py));
    clip([&](Point p) { return p.y <= py + 1; }, atY(py + 1));
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

TEST(GrainFolding, TurnedShapesAreFilledByTheAreaTheyCover) {
    // A shape turned off the pixel grid, drawn straight onto the frame under a folded grain,
    // is filled by our own filler: each pixel takes the ink by the area of it the shape
    // covers, exactly, whatever region is redrawn. White on black under a plain white grain,
    // so a pixel is paper + (ink - paper) x area. A sliver's edges cross many pixels a row;
    // a hole runs the other way round.
    struct Case {
        const char* name;
        std::vector<std::vector<Point>> outlines;  // layer coordinates
        double turn;
    };
    const std::vector<Case> cases = {
        {"square", {{{0, 0}, {40, 0}, {40, 40}, {0, 40}}}, 0.3},
        {"sliver", {{{0, 0}, {120, 6}, {0, 10}}}, 0.05},
        {"square with a hole",
         {{{0, 0}, {40, 0}, {40, 40}, {0, 40}}, {{10, 10}, {10, 25}, {30, 25}, {30, 10}}},
         1.0},
    };
    const Size size{160, 90};
    for (double scale : {1.0, 2.0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << " at scale " << scale);
            auto root = solidLayer({{0, 0}, size}, Color{0, 0, 0, 1});
            root->masksToBounds = true;
            auto shape = ShapeLayer::make();
            shape->setFrame({{20, 20}, {120, 40}});
            shape->fillColor = Color{1, 1, 1, 1};
            for (const auto& outline : c.outlines) {
                shape->path.lines(outline);
                shape->path.close();
            }
            shape->rotationZ = c.turn;
            root->addSublayer(shape);
            auto grain = Layer::make("grain");
            grain->setFrame({{0, 0}, size});
            grain->opacity = 0.07f;
            // Tiles of one texel a device pixel, as the fold needs.
            const auto white = GreyImage::make(4, 4, 4, std::vector<std::uint8_t>(16, 255));
            const double side = 4 / scale;
            for (int row = 0; row * side < size.height; ++row) {
                for (int column = 0; column * side < size.width; ++column) {
                    auto tile = Layer::make();
                    tile->setFrame({{column * side, row * side}, {side, side}});
                    tile->contents = white;
                    tile->magnificationFilter = MagnificationFilter::nearest;
                    grain->addSublayer(tile);
                }
            }
            root->addSublayer(grain);

            const int width = int(std::ceil(size.width * scale));
            const int height = int(std::ceil(size.height * scale));
            const Affine device{scale, 0, 0, -scale, 0, double(height)};
            const Affine m = shape->transformAt(0, root->transformAt(0, device));
            std::vector<std::vector<Point>> outlines;
            for (const auto& outline : c.outlines) {
                outlines.emplace_back();
                for (Point p : outline) outlines.back().push_back(m.apply(p));
            }

            const auto full = render(*root, size, scale, 0, true, {}, true);
            const PixelRect region{width / 3, height / 4, width / 3, height / 2};
            const auto part = render(*root, size, scale, 0, true, region, true);
            const int paper = int(full[0] & 0xff), ink = 255;
            ASSERT_GT(paper, 0);  // the grain was folded in
            int edges = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    double area = 0;
                    for (const auto& outline : outlines) area += areaInPixel(outline, x, y);
                    const double want = paper + (ink - paper) * std::min(std::abs(area), 1.0);
                    const std::size_t i = std::size_t(y) * width + x;
                    ASSERT_NEAR(double(full[i] & 0xff), want, 1.0) << x << "," << y;
                    edges += want > paper + 1 && want < ink - 1;
                    if (region.x <= x && x < region.right() && region.y <= y &&
                        y < region.bottom()) {
                        ASSERT_EQ(part[i], full[i]) << x << "," << y;
                    }
                }
            }
            EXPECT_GT(edges, 20);
        }
    }
}

// A grain layer over `size`: a random `texels` x `texels` image from `seed`, tiled edge to
// edge from the bottom left in squares of `side` points, faded to 0.07, nearest filter.
LayerRef grainOfTiles(Size size, int texels, std::uint64_t seed, double side) {
    SplitMix64 rng(seed);
    std::vector<std::uint8_t> bytes(std::size_t(texels) * std::size_t(texels));
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng.next() >> 56);
    const auto image = GreyImage::make(texels, texels, texels, bytes);
    auto grain = Layer::make("grain");
    grain->setFrame({{0, 0}, size});
    grain->opacity = 0.07f;
    for (double y = 0; y < size.height; y += side) {
        for (double x = 0; x < size.width; x += side) {
            auto tile = Layer::make();
            tile->setFrame({{x, y}, {side, side}});
            tile->contents = image;
            tile->magnificationFilter = MagnificationFilter::nearest;
            grain->addSublayer(tile);
        }
    }
    return grain;
}

// A small scene of the grain's kind: paper, a block of whole-pixel boxes, one inside a mask
// and a fade, a disc, and a grain of 8 x 8 tiles laid from the bottom, the frame's height not
// a whole number of tiles.
struct GrainedFixture {
    static constexpr Size size{40, 30};
    LayerRef root, block, disc, grain;

    explicit GrainedFixture(double scale) {
        root = solidLayer({{0, 0}, size}, Color{0.937, 0.906, 0.839, 1});
        root->masksToBounds = true;
        block = solidLayer({{4, 4}, {20, 16}}, Color{0.106, 0.302, 0.627, 1});
        block->masksToBounds = true;
        block->addSublayer(solidLayer({{2, 2}, {6, 5}}, Color{0.953, 0.737, 0.106, 1}));
        auto masked = solidLayer({{10, 3}, {8, 10}}, Color{0.839, 0.227, 0.157, 1});
        masked->mask = solidLayer({{1, 1}, {5, 7}}, black);
        masked->addSublayer(solidLayer({{1, 1}, {3, 3}}, Color{0.106, 0.102, 0.098, 1}));
        block->addSublayer(masked);
        root->addSublayer(block);
        disc = solidLayer({{27, 8}, {10, 10}}, Color{0.839, 0.227, 0.157, 1});
        disc->cornerRadius = 5;
        root->addSublayer(disc);

        grain = grainOfTiles(size, 8, 21, 8 / scale);
        root->addSublayer(grain);
    }
};

TEST(GrainFolding, FillsComeOutExactlyAsBlendedAfterSaveAtSoftEdges) {
    // Boxes on whole pixels, straight on the frame or inside a masked group, are the grain
    // blended over the plain colour to the bit: the grain lies in phase and the colour is
    // Cairo's. Only the disc's rim may differ.
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        GrainedFixture scene(scale);
        const auto folded = render(*scene.root, scene.size, scale, 0, true, {}, true);
        const auto after = render(*scene.root, scene.size, scale, 0, true, {}, false);
        const int width = int(scene.size.width * scale), height = int(scene.size.height * scale);
        const double cx = 32 * scale, cy = height - 13 * scale, r = 5 * scale;
        int rim = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::size_t i = std::size_t(y) * width + x;
                const double fromEdge = std::abs(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - r);
                if (fromEdge > 1.5) {
                    ASSERT_EQ(folded[i], after[i]) << x << "," << y;
                } else {
                    rim += folded[i] != after[i];
                }
            }
        }
        EXPECT_GT(rim, 0);  // the grain was folded
        EXPECT_LE(difference(folded, after).maxLevels, 2);
    }
}

TEST(GrainFolding, AFillLargerThanItsTileKeepsTheGrainInPhase) {
    // A small disc makes its colour's tile wider than one grain image; a disc of the same
    // colour too large for that tile is composited from a repeating pattern, which must
    // repeat every grain image (12 pixels here, not a divisor of the tile's growth).
    const Size size{760, 740};
    auto root = solidLayer({{0, 0}, size}, Color{0.937, 0.906, 0.839, 1});
    root->masksToBounds = true;
    const Color ink{0.106, 0.302, 0.627, 1};
    auto small = solidLayer({{10, 10}, {30, 30}}, ink);
    small->cornerRadius = 15;
    root->addSublayer(small);
    auto large = solidLayer({{30, 20}, {700, 700}}, ink);
    large->cornerRadius = 350;
    root->addSublayer(large);
    auto grain = grainOfTiles(size, 12, 5, 12);
    root->addSublayer(grain);

    const auto folded = render(*root, size, 1, 0, true, {}, true);
    const Difference d = difference(folded, render(*root, size, 1, 0, true, {}, false));
    EXPECT_LE(d.maxLevels, 2);
    EXPECT_GT(d.pixels, 0u);  // folded: soft edges round differently
    // A region comes out as in the whole frame.
    const PixelRect region{300, 200, 200, 150};
    const auto part = render(*root, size, 1, 0, true, region, true);
    for (int y = region.y; y < region.bottom(); ++y)
        for (int x = region.x; x < region.right(); ++x) {
            const std::size_t i = std::size_t(y) * 760 + std::size_t(x);
            ASSERT_EQ(part[i], folded[i]) << x << "," << y;
        }
}

TEST(GrainFolding, LeftAloneWhereItCouldChangeMoreThanRounding) {
    // Each case breaks one condition; the grain is then blended after as before, to the bit
    // (folding would change the disc's rim).
    struct Case {
        const char* name;
        void (*change)(GrainedFixture&);
    };
    const Case cases[] = {
        {"an image beneath",
         [](GrainedFixture& f) {
             auto picture = Layer::make();
             picture->setFrame({{1, 1}, {3, 3}});
             picture->contents = GreyImage::make(1, 1, 1, {200});
             f.block->addSublayer(picture);
         }},
        {"a translucent colour beneath",
         [](GrainedFixture& f) {
             f.disc->backgroundColor = Color{0.8, 0.2, 0.1, 0.5};
         }},
        {"drawn after the grain",
         [](GrainedFixture& f) {
             f.root->addSublayer(solidLayer({{1, 25}, {3, 3}}, red));
         }},
        {"a tile missing",
         [](GrainedFixture& f) { f.grain->sublayers()[3]->removeFromSuperlayer(); }},
        {"a see-through root",
         [](GrainedFixture& f) {
             f.root->backgroundColor = Color{0.9, 0.9, 0.8, 0.9};
         }},
        {"the grain clipped by a parent",
         [](GrainedFixture& f) {
             auto holder = Layer::make();
             holder->setFrame({{0, 0}, {30, 30}});
             holder->masksToBounds = true;
             holder->addSublayer(f.grain);
             f.root->addSublayer(holder);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GrainedFixture scene(2);
        k.change(scene);
        EXPECT_TRUE(render(*scene.root, scene.size, 2, 0, true, {}, true) ==
                    render(*scene.root, scene.size, 2, 0, true, {}, false));
    }
}

}  // namespace
}  // namespace orvane
