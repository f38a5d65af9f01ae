// A block copied from its backing store must look exactly as the block drawn afresh in a full
// render, whatever moves around it, and must never show a stale drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "compositor/compositor.h"
#include "render_helpers.h"

namespace orvane {
namespace {

using testing::blue;
using testing::red;
using testing::solidLayer;
using testing::white;

constexpr double side = 40;

// A block at whole pixels for scale 1 and 2 (not for 1.5): a ground that clips an art layer
// turned a little, holding a disc that spills over the block's edges.
LayerRef makeBlock(Point origin) {
    auto block = solidLayer({origin, {side, side}}, red);
    block->masksToBounds = true;
    auto art = Layer::make();
    art->setFrame({{0, 0}, {side, side}});
    art->rotationZ = 0.3;
    auto disc = ShapeLayer::make();
    disc->setFrame({{0, 0}, {side, side}});
    disc->path.ellipse({{-6, 4}, {side + 2, side - 4}});
    disc->fillColor = blue;
    art->addSublayer(disc);
    block->addSublayer(art);
    return block;
}

BasicAnimation turn(double begin) {
    return {KeyPath::rotationZ, 0.3, 2.3, begin, 2.0, TimingFunction{0.42f, 0, 0.58f, 1},
            FillMode::backwards};
}

struct Scene {
    LayerRef root, block, neighbour;
};

// A rounded mask over the first block, growing across it from t = 1 to 3.
void growMask(Scene& s) {
    auto mask = solidLayer({{0, 0}, {side, side}}, {0, 0, 0, 1});
    mask->cornerRadius = side / 2;
    mask->addAnimation(
        {KeyPath::scaleX, 0.2, 1, 1, 2.0, TimingFunction{0, 0, 1, 1}, FillMode::backwards},
        "reveal");
    s.block->mask = mask;
}

// A disc about the first block's lower left corner, growing past its other corners from t = 1
// to 3, as an iris reveal does: most of it lies outside the block.
void growDisc(Scene& s) {
    const double r = side * std::sqrt(2.0) + 1;
    auto mask = solidLayer({{-r, -r}, {2 * r, 2 * r}}, {0, 0, 0, 1});
    mask->cornerRadius = r;
    mask->addAnimation(
        {KeyPath::scale, 0.1, 1, 1, 2.0, TimingFunction{0, 0, 1, 1}, FillMode::backwards},
        "reveal");
    s.block->mask = mask;
}

// Two blocks side by side, the second partly outside the frame, over paper.
Scene makeScene() {
    Scene s;
    s.root = solidLayer({{0, 0}, {100, 50}}, white);
    s.root->masksToBounds = true;
    s.block = makeBlock({5, 5});
    s.neighbour = makeBlock({75, 5});
    s.root->addSublayer(s.block);
    s.root->addSublayer(s.neighbour);
    return s;
}

// The largest difference of any channel of any pixel.
int largestDifference(const Frame& a, const Frame& b) {
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Rgba8 p = a.at(x, y), q = b.at(x, y);
            for (int d : {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a})
                most = std::max(most, std::abs(d));
        }
    return most;
}

bool samePixels(const Frame& a, const Frame& b) { return largestDifference(a, b) == 0; }

TEST(BackingStores, CopiedBlocksEqualAFreshFullRender) {
    struct Case {
        const char* name;
        double scale;
        std::function<void(Scene&)> change;  // made before the frames
        std::optional<PixelRect> region;     // frames after the first redraw only this
        // A fresh render draws a masked layer's content clipped to the mask's extent, where
        // Cairo antialiases shapes a few levels differently from the whole drawing the store
        // keeps: soft edge pixels only.
        int tolerance = 0;
    };
    const Case cases[] = {
        {"still", 1, [](Scene&) {}, std::nullopt},
        {"still at scale 2", 2, [](Scene&) {}, std::nullopt},
        {"neighbour turning", 1,
         [](Scene& s) { s.neighbour->sublayers()[0]->addAnimation(turn(1), "turn"); },
         std::nullopt},
        {"itself turning", 2,
         [](Scene& s) { s.block->sublayers()[0]->addAnimation(turn(1), "turn"); }, std::nullopt},
        {"faded", 1, [](Scene& s) { s.block->opacity = 0.5f; }, std::nullopt},
        {"under a growing mask", 2, growMask, std::nullopt, 16},
        {"under a growing mask, a region inside it", 2, growMask, PixelRect{44, 30, 12, 20}, 16},
        {"under a growing disc reaching past it", 1, growDisc, std::nullopt, 16},
        {"a region across both blocks", 1, [](Scene&) {}, PixelRect{20, 10, 70, 20}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Scene s = makeScene();
        k.change(s);
        const int w = int(100 * k.scale), h = int(50 * k.scale);
        Compositor stored(w, h, k.scale);
        stored.setBackingStoresEnabled(true);
        stored.render(*s.root, 0);
        for (double t : {1.25, 1.5, 1.75, 2.0}) {
            SCOPED_TRACE(t);
            stored.render(*s.root, t, k.region);
            Compositor fresh(w, h, k.scale);
            fresh.render(*s.root, t);
            if (!k.region) {
                EXPECT_LE(largestDifference(stored.frame(), fresh.frame()), k.tolerance);
                continue;
            }
            const PixelRect r = *k.region;
            for (int y = r.y; y < r.bottom(); ++y)
                for (int x = r.x; x < r.right(); ++x)
                    ASSERT_TRUE(
                        testing::near(stored.frame().at(x, y), fresh.frame().at(x, y), k.tolerance))
                        << x << "," << y;
        }
    }
}

TEST(BackingStores, AChangedBlockIsDrawnAgainAndMemoryStaysBounded) {
    Scene s = makeScene();
    Compositor stored(100, 50, 1);
    stored.setBackingStoresEnabled(true);
    for (double t : {0.0, 0.1, 0.2}) stored.render(*s.root, t);
    EXPECT_GT(stored.backingStorePixels(), 0);  // the unchanged blocks are kept
    EXPECT_LE(stored.backingStorePixels(), 2 * 100 * 50);

    // Without an animation or a new layer: a model value changed between frames.
    s.block->backgroundColor = white;
    s.block->sublayers()[0]->rotationZ = 1.0;
    stored.render(*s.root, 0.3);
    Compositor fresh(100, 50, 1);
    fresh.render(*s.root, 0.3);
    EXPECT_TRUE(samePixels(stored.frame(), fresh.frame()));

    // Off, nothing is kept.
    Compositor plain(100, 50, 1);
    for (double t : {0.0, 0.1, 0.2}) plain.render(*s.root, t);
    EXPECT_EQ(plain.backingStorePixels(), 0);
}

// A block left out of a few frames (its neighbour turning beside it) keeps its raster for
// when it is drawn again; a block whose content changes keeps only its latest one.
TEST(BackingStores, RastersOutlastFramesWithoutThemAndOneIsKeptPerLayer) {
    Scene s = makeScene();
    s.root->backgroundColor.reset();  // else the whole tree is one raster
    Compositor stored(100, 50, 1);
    stored.setBackingStoresEnabled(true);
    for (double t : {0.0, 0.1}) stored.render(*s.root, t);
    const std::int64_t bothBlocks = stored.backingStorePixels();
    ASSERT_GT(bothBlocks, 0);

    const PixelRect onlyNeighbour{70, 0, 30, 50}, onlyBlock{0, 0, 50, 50};
    for (double t : {0.2, 0.3, 0.4}) stored.render(*s.root, t, onlyNeighbour);
    EXPECT_EQ(stored.backingStorePixels(), bothBlocks);
    stored.render(*s.root, 0.5, onlyBlock);
    EXPECT_EQ(stored.backingStorePixels(), bothBlocks);

    const Color grounds[] = {white, blue, red, white};
    double t = 0.6;
    for (const Color& ground : grounds) {
        s.block->backgroundColor = ground;
        for (int frame = 0; frame < 2; ++frame, t += 0.1) stored.render(*s.root, t);
        EXPECT_EQ(stored.backingStorePixels(), bothBlocks);
    }
    Compositor fresh(100, 50, 1);
    fresh.render(*s.root, t);
    EXPECT_TRUE(samePixels(stored.frame(), fresh.frame()));
}

}  // namespace
}  // namespace orvane
