// The compositor's shortcuts (culling, skipping the clear, fading tiles one by one or blending
// them straight into the frame, groups sized to their layer, leaving out what opaque layers
// painted later hide) must not change a single pixel.
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "compositor/compositor.h"
#include "foundation/random.h"
#include "geometry/block.h"
#include "scene/orvane_scene.h"
#include "tests/compositor/render_helpers.h"

namespace orvane {
namespace {

using namespace orvane::testing;

// A scene with blocks of every motif, one mid-turn, one under an iris, one under a wipe.
struct BusyScene {
    OrvaneScene scene;
    std::vector<BlockRef> blocks;

    BusyScene(Size size, double scale) : scene(size, scale, 7) {
        const auto& motifs = allMotifs();
        int n = 0;
        for (std::int64_t row = 0; row < scene.grid().rows; ++row) {
            for (std::int64_t col = 0; col < scene.grid().cols; ++col, ++n) {
                Spec spec{col,
                          row,
                          1,
                          motifs[n % motifCount],
                          {allInks[n % 5], allInks[(n + 1) % 5], allInks[(n + 3) % 5]},
                          n % 4};
                auto block =
                    std::make_shared<Block>(spec, scene.grid().frameFor(spec), scene.scale());
                scene.root()->sublayers().front()->addSublayer(block->layer);  // content
                blocks.push_back(block);
            }
        }
        const double side = blocks[0]->layer->bounds.size.width;
        blocks[1]->art->addAnimation({KeyPath::rotationZ, 0, std::numbers::pi / 2, 0, 1.3,
                                      TimingFunction{0.72f, 0, 0.22f, 1}, FillMode::backwards},
                                     "turn");
        const double radius = side * std::sqrt(2.0) + 1;
        auto iris = solidLayer({}, black);
        iris->bounds = {{0, 0}, {2 * radius, 2 * radius}};
        iris->cornerRadius = radius;
        iris->position = {side, side};
        iris->addAnimation({KeyPath::scale, 0.0001, 1, 0, 1.15, TimingFunction{0.6f, 0, 0.28f, 1},
                            FillMode::backwards},
                           "reveal");
        blocks[2]->layer->mask = iris;
        auto wipe = solidLayer({}, black);
        wipe->bounds = {{0, 0}, {side, side}};
        wipe->anchorPoint = {0.5, 0};
        wipe->position = {side / 2, 0};
        wipe->addAnimation({KeyPath::scaleY, 0.0001, 1, 0, 1.15, TimingFunction{0.6f, 0, 0.28f, 1},
                            FillMode::backwards},
                           "reveal");
        blocks[3]->layer->mask = wipe;
    }
};

// Folding the grain into the fills changes soft edges by rounding; these tests hold the exact
// shortcuts to the literal path, so it is off unless asked for.
std::vector<std::uint32_t> render(const Layer& root, Size size, double scale, double t,
                                  bool shortcuts, std::optional<PixelRect> region = {},
                                  bool foldGrain = false) {
    Compositor c(static_cast<int>(std::ceil(size.width * scale)),
                 static_cast<int>(std::ceil(size.height * scale)), scale);
    c.setShortcutsEnabled(shortcuts);
    c.setGrainFoldingEnabled(foldGrain);
    std::fill(c.frame().data(), c.frame().data() + c.frame().pixels().size(), 0x80402010u);
    c.render(root, t, region);
    return c.frame().pixels();
}

TEST(CompositorShortcuts, ChangeNoPixelOfARealScene) {
    for (double scale : {1.0, 1.5, 2.0}) {
        const Size size{300, 170};
        BusyScene busy(size, scale);
        for (double t : {-1.0, 0.6, 5.0}) {
            SCOPED_TRACE(::testing::Message() << "scale " << scale << " t " << t);
            auto fast = render(*busy.scene.root(), size, scale, t, true);
            auto literal = render(*busy.scene.root(), size, scale, t, false);
            ASSERT_EQ(fast.size(), literal.size());
            EXPECT_TRUE(fast == literal);
            PixelRect region{37, 21, 150, 90};
            EXPECT_TRUE(render(*busy.scene.root(), size, scale, t, true, region) ==
                        render(*busy.scene.root(), size, scale, t, false, region));
        }
    }
}

TEST(CompositorShortcuts, RegionsAcrossGrainTilesAndBlockEdgesMatchTheLiteralPath) {
    // Regions cutting grain tiles (at 384 px), blocks and the turning block, at scales whose
    // frames do and do not end on a whole tile, quiet and mid-turn. (A region of Cairo's
    // literal path itself may differ from the same pixels of a full frame by a few levels
    // along soft edges cut by the clip; the direct grain blend adds no such difference.)
    for (double scale : {1.0, 1.5, 2.0}) {
        const Size size{300, 170};
        BusyScene busy(size, scale);
        for (double t : {0.6, 5.0}) {
            for (PixelRect region : {PixelRect{380, 0, 20, 250}, PixelRect{0, 0, 1, 1},
                                     PixelRect{100, 100, 400, 400}}) {
                SCOPED_TRACE(::testing::Message() << "scale " << scale << " t " << t << " region "
                                                  << region.x << "," << region.y);
                EXPECT_TRUE(render(*busy.scene.root(), size, scale, t, true, region) ==
                            render(*busy.scene.root(), size, scale, t, false, region));
            }
        }
    }
}

TEST(CompositorShortcuts, OpaqueLayersPaintedLaterHideWhatIsUnderThem) {
    // The paper and lower blocks are left out only where an opaque layer painted later covers
    // whole pixels; every way that cover can fail must still show what is under it.
    struct Case {
        const char* name;
        Rect frame;           // the upper block, over a lower block at {10,10} 30x30
        double rotation;      // of the upper block
        float opacity;        // of the upper block
        double cornerRadius;  // of the upper block
        double parentRadius;  // of a clipping parent around both
        bool masked;          // the upper block under a mask
    };
    for (Case k : {Case{"covers", {{8, 8}, {34, 34}}, 0, 1, 0, 0, false},
                   Case{"off the pixel grid", {{9.3, 9.7}, {31.1, 30.6}}, 0, 1, 0, 0, false},
                   Case{"partly", {{20, 5}, {40, 20}}, 0, 1, 0, 0, false},
                   Case{"turned", {{8, 8}, {34, 34}}, 0.2, 1, 0, 0, false},
                   Case{"faded", {{8, 8}, {34, 34}}, 0, 0.5f, 0, 0, false},
                   Case{"rounded", {{8, 8}, {34, 34}}, 0, 1, 6, 0, false},
                   Case{"in a rounded clip", {{8, 8}, {34, 34}}, 0, 1, 0, 12, false},
                   Case{"masked", {{8, 8}, {34, 34}}, 0, 1, 0, 0, true}}) {
        SCOPED_TRACE(k.name);
        auto root = solidLayer({{0, 0}, {60, 50}}, white);
        root->masksToBounds = true;
        auto parent = Layer::make();
        parent->setFrame({{0, 0}, {60, 50}});
        parent->masksToBounds = k.parentRadius > 0;
        parent->cornerRadius = k.parentRadius;
        auto lower = solidLayer({{10, 10}, {30, 30}}, red);
        lower->masksToBounds = true;
        auto disc = solidLayer({{5, 5}, {20, 20}}, blue);
        disc->cornerRadius = 10;
        lower->addSublayer(disc);
        auto upper = solidLayer(k.frame, Color{0.2, 0.6, 0.3, 1});
        upper->masksToBounds = true;
        upper->rotationZ = k.rotation;
        upper->opacity = k.opacity;
        upper->cornerRadius = k.cornerRadius;
        if (k.masked) {
            upper->mask = solidLayer({{0, 0}, {20, 20}}, black);
            upper->mask->cornerRadius = 10;
        }
        upper->addSublayer(solidLayer({{2, 2}, {10, 10}}, red));
        parent->addSublayer(lower);
        parent->addSublayer(upper);
        root->addSublayer(parent);
        for (double scale : {1.0, 1.5, 2.0}) {
            SCOPED_TRACE(scale);
            EXPECT_TRUE(render(*root, {60, 50}, scale, 0, true) ==
                        render(*root, {60, 50}, scale, 0, false));
            const PixelRect region{11, 13, 40, 30};
            EXPECT_TRUE(render(*root, {60, 50}, scale, 0, true, region) ==
                        render(*root, {60, 50}, scale, 0, false, region));
        }
    }
}

TEST(CompositorShortcuts, FadedTilesThatOverlapOrStraddlePixelsStillLookGrouped) {
    // Tiles the shortcut must refuse: overlapping, off the pixel grid, rotated. Each tree is
    // rendered with and without shortcuts; the pictures must match whatever path is taken.
    auto image = GreyImage::make(
        4, 4, 4, {0, 50, 100, 150, 200, 250, 30, 80, 130, 180, 230, 10, 60, 110, 160, 210});
    struct Case {
        const char* name;
        Rect second;
        double rotation;
    };
    for (Case k :
         {Case{"apart", {{20, 0}, {20, 20}}, 0}, Case{"overlapping", {{15, 0}, {20, 20}}, 0},
          Case{"off grid", {{20.3, 0}, {20, 20}}, 0}, Case{"rotated", {{20, 0}, {20, 20}}, 0.3}}) {
        SCOPED_TRACE(k.name);
        auto root = solidLayer({{0, 0}, {40, 20}}, white);
        auto faded = Layer::make();
        faded->setFrame({{0, 0}, {40, 20}});
        faded->opacity = 0.4f;
        for (Rect frame : {Rect{{0, 0}, {20, 20}}, k.second}) {
            auto tile = Layer::make();
            tile->setFrame(frame);
            tile->contents = image;
            tile->magnificationFilter = MagnificationFilter::nearest;
            tile->rotationZ = frame == k.second ? k.rotation : 0;
            faded->addSublayer(tile);
        }
        root->addSublayer(faded);
        EXPECT_TRUE(render(*root, {40, 20}, 2, 0, true) == render(*root, {40, 20}, 2, 0, false));
    }
}

TEST(CompositorShortcuts, TilesBlendedStraightIntoTheFrameMatchCairo) {
    // One texel per device pixel on whole pixels: the direct blend. Tiles cut by the frame's
    // edge, a lone faded image, and opacities Cairo rounds either way must all match Cairo's
    // group, and the pixels under it may be translucent.
    SplitMix64 rng(3);
    std::vector<std::uint8_t> bytes(7 * 5);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng.next() >> 56);
    auto image = GreyImage::make(7, 5, 7, bytes);
    for (float opacity : {0.07f, 0.3f, 0.5f, 0.999f}) {
        for (bool lone : {false, true}) {
            for (bool opaqueUnder : {true, false}) {
                SCOPED_TRACE(::testing::Message() << "opacity " << opacity << " lone " << lone
                                                  << " opaque under " << opaqueUnder);
                auto root = solidLayer({{0, 0}, {10, 6}}, opaqueUnder ? Color{0.9, 0.85, 0.7, 1}
                                                                      : Color{0.5, 0.2, 0.1, 0.6});
                root->masksToBounds = true;
                auto faded = Layer::make();
                faded->setFrame({{0, 0}, {10, 6}});
                faded->opacity = opacity;
                for (double x : {0.0, 3.5, 7.0}) {
                    auto tile = lone ? faded : Layer::make();
                    tile->setFrame(lone ? Rect{{1, 0.5}, {3.5, 2.5}} : Rect{{x, 0}, {3.5, 2.5}});
                    tile->contents = image;
                    tile->magnificationFilter = MagnificationFilter::nearest;
                    if (lone) break;
                    faded->addSublayer(tile);
                }
                root->addSublayer(faded);
                EXPECT_TRUE(render(*root, {10, 6}, 2, 0, true) ==
                            render(*root, {10, 6}, 2, 0, false));
            }
        }
    }
}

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

// A whole frame drawn by a new compositor asked what changed: such a pass draws a turning
// block row by row, and holds nothing from an earlier frame.
std::vector<std::uint32_t> freshFrameAskedForChanges(const Layer& root, int width, int height,
                                                     double scale, double t) {
    Compositor c(width, height, scale);
    const PixelRect whole{0, 0, width, height};
    std::vector<PixelRect> changed;
    c.render(root, t, std::span(&whole, 1), {}, &changed);
    return c.frame().pixels();
}

TEST(GrainFolding, TurningArtIsWrittenRowByRowAndOnlyWhereItMoves) {
    // The mid-turn block of a real scene, redrawn a moment later: its art is composed a row at
    // a time and written back where it differs, and the pass says which tiles changed.
    // Blocks of about 100 and 136 pixels, on whole pixels, several tiles a side; near the end
    // of the turn, where it moves slowly.
    for (double scale : {3.0, 4.0}) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale);
        const Size size{300, 170};
        BusyScene busy(size, scale);
        const Layer& root = *busy.scene.root();
        const int width = int(std::ceil(size.width * scale));
        const int height = int(std::ceil(size.height * scale));
        auto fullFrame = [&](double t) {
            return freshFrameAskedForChanges(root, width, height, scale, t);
        };
        const Affine device{scale, 0, 0, -scale, 0, double(height)};
        const Layer& content = *root.sublayers().front();
        const Layer& turning = *busy.blocks[1]->layer;
        const Affine m =
            turning.transformAt(0, content.transformAt(0, root.transformAt(0, device)));
        const PixelRect box = PixelRect::covering(m.applyToBox(Extent::of(turning.bounds)), 0)
                                  .intersected({0, 0, width, height});

        Compositor c(width, height, scale);
        c.render(root, 1.2);
        const std::vector<std::uint32_t> before = c.frame().pixels();
        std::vector<PixelRect> changed;
        ASSERT_TRUE(c.render(root, 1.21, std::span(&box, 1), {}, &changed));
        const std::vector<std::uint32_t> after = c.frame().pixels();

        // The same pixels as a full frame: drawn layer by layer (an empty layer beside the
        // shapes sends the block that way) and the row-by-row way alike.
        const std::vector<std::uint32_t> rowByRow = fullFrame(1.21);
        auto aside = Layer::make();
        busy.blocks[1]->art->addSublayer(aside);
        const std::vector<std::uint32_t> layerByLayer = fullFrame(1.21);
        aside->removeFromSuperlayer();
        EXPECT_TRUE(rowByRow == layerByLayer);
        for (int y = box.y; y < box.bottom(); ++y)
            for (int x = box.x; x < box.right(); ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
                ASSERT_EQ(after[i], rowByRow[i]) << x << "," << y;
            }

        // Copying only the changed boxes over the old frame gives the new one; they are a
        // small part of the block.
        std::vector<std::uint32_t> screen = before;
        std::int64_t changedPixels = 0;
        for (const PixelRect& r : changed) {
            ASSERT_TRUE(box.contains(r));
            changedPixels += std::int64_t(r.width) * r.height;
            for (int y = r.y; y < r.bottom(); ++y)
                for (int x = r.x; x < r.right(); ++x) {
                    const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
                    screen[i] = after[i];
                }
        }
        EXPECT_TRUE(screen == after);
        EXPECT_GT(changedPixels, 0);
        EXPECT_LT(changedPixels, std::int64_t(box.width) * box.height * 3 / 4);
    }
}

TEST(GrainFolding, TurningArtRedrawnFrameAfterFrameComesOutAsDrawnAfresh) {
    // Frame after frame, a turning block is composed only where its edges swept since the
    // last frame, over what the frame still holds, and a still neighbour in the same damage is
    // not copied again from its raster while the frame holds it. Whatever the steps in time,
    // however the damage cuts the block, and whatever else drew there in between, the pixels
    // must be those of a fresh drawing, and the changed boxes must hold every change.
    const double scale = 3;
    const Size size{300, 170};
    BusyScene busy(size, scale);
    Layer& content = *busy.scene.root()->sublayers().front();
    const Layer& root = *busy.scene.root();
    const int width = int(std::ceil(size.width * scale));
    const int height = int(std::ceil(size.height * scale));
    auto boxOf = [&](const Layer& block) {
        const Rect f = block.frame();
        return PixelRect::fromEdges(
            int(std::lround(f.minX() * scale)), int(std::lround(height - f.maxY() * scale)),
            int(std::lround(f.maxX() * scale)), int(std::lround(height - f.minY() * scale)));
    };
    const PixelRect turning = boxOf(*busy.blocks[1]->layer);
    const PixelRect both = turning.united(boxOf(*busy.blocks[0]->layer));
    auto fresh = [&](double t) { return freshFrameAskedForChanges(root, width, height, scale, t); };

    Compositor live(width, height, scale);
    live.setBackingStoresEnabled(true);
    live.render(root, 0.9);
    std::vector<std::uint32_t> screen = live.frame().pixels();
    // Something else drawing over both blocks for a frame: a patch across their edge (opaque,
    // so that the grain is still folded and the neighbour's raster is the same).
    const Rect a = busy.blocks[0]->layer->frame(), b = busy.blocks[1]->layer->frame();
    auto veil = solidLayer(
        {{a.maxX() - a.size.width / 3, a.minY() + a.size.height / 3},
         {b.minX() + b.size.width / 3 - (a.maxX() - a.size.width / 3), a.size.height / 3}},
        Color{0.2, 0.3, 0.9, 1});
    const PixelRect top{turning.x, turning.y, turning.width, turning.height / 2};
    const PixelRect bottom =
        PixelRect::fromEdges(turning.x, top.bottom(), turning.right(), turning.bottom());
    const PixelRect leftPart{turning.x, turning.y, turning.width * 3 / 5, turning.height};
    struct Step {
        double t;
        std::vector<PixelRect> regions;
        bool veiled = false;
    };
    std::vector<Step> steps;
    for (int k = 1; k <= 8; ++k) steps.push_back({0.9 + k / 60.0, {both}});
    steps.push_back({1.0, {top, bottom}});  // in two bands
    steps.push_back({1.02, {leftPart}});    // in part
    steps.push_back({1.04, {both}});        // whole again over the part left out
    steps.push_back({1.0401, {both}});      // a tiny step
    steps.push_back({1.06, {both}, true});  // veiled
    steps.push_back({1.08, {both}});        // unveiled
    steps.push_back({1.3, {both}});         // a long step
    steps.push_back({1.1, {both}});         // back
    steps.push_back({1.25, {bottom}});      // in part, then the top only
    steps.push_back({1.27, {top}});
    steps.push_back({1.29, {both}});
    steps.push_back({1.35, {both}});  // at rest
    steps.push_back({1.4, {both}});
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << "t = " << step.t);
        if (step.veiled) content.addSublayer(veil);
        std::vector<PixelRect> changed;
        ASSERT_TRUE(live.render(root, step.t, step.regions, {}, &changed));
        const std::vector<std::uint32_t> want = fresh(step.t);
        if (step.veiled) veil->removeFromSuperlayer();
        const std::vector<std::uint32_t>& got = live.frame().pixels();
        for (const PixelRect& region : step.regions) {
            const PixelRect r = region.intersected({0, 0, width, height});
            for (int y = r.y; y < r.bottom(); ++y)
                for (int x = r.x; x < r.right(); ++x) {
                    const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
                    ASSERT_EQ(got[i], want[i]) << x << "," << y;
                }
        }
        for (const PixelRect& r : changed)
            for (int y = r.y; y < r.bottom(); ++y)
                for (int x = r.x; x < r.right(); ++x) {
                    const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
                    screen[i] = got[i];
                }
        ASSERT_TRUE(screen == got) << "a change was not reported";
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
