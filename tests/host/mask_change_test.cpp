// A mask that grows or shrinks changes only pixels near its edges; the damage it reports must
// hold every pixel that differs, and stay well short of the whole layer.
#include "host/mask_change.h"

#include <gtest/gtest.h>

#include <cmath>

#include "compositor/compositor.h"

namespace orvane {
namespace {

// Checks the damage computed from two mask shapes against real pictures. Each row describes a mask
// on the same block and one scale animation of it. The mask's shape is taken at times 0 and 1,
// coverageChange turns the pair into rectangles, and two full renders at those times show which
// pixels truly differ. Every differing pixel must lie in a rectangle, the rectangles must not
// overlap, and for small steps their area must stay small. A second test pins down which masks
// have a shape at all.
struct Case {
    const char* name;
    Rect bounds;  // the mask's, in the layer's points
    double cornerRadius;
    Point anchor, position;
    KeyPath key;
    double from, to;   // over two seconds; the pictures are at 0 and 1
    bool expectSmall;  // the damage is under a quarter of the layer
};

TEST(MaskChange, HoldsEveryChangedPixelAndLittleMore) {
    const double side = 90, scale = 1.5;
    // A disc centred on one corner reaches the opposite one at full scale: the diagonal is about
    // 127.3 points and the radius 128.3.
    const double r = side * std::sqrt(2.0) + 1;
    // The anchor is the point that stays still while the mask scales. In the first row the left
    // edge is fixed and the right one starts at 0.40 * 90 = 36 points and heads for 38.7, so only
    // a strip about 4 pixels wide can change.
    const Case cases[] = {
        {"wipe from the left",
         {{0, 0}, {side, side}},
         0,
         {0, 0.5},
         {0, side / 2},
         KeyPath::scaleX,
         0.40,
         0.43,
         true},
        {"wipe from the top",
         {{0, 0}, {side, side}},
         0,
         {0.5, 1},
         {side / 2, side},
         KeyPath::scaleY,
         0.70,
         0.66,
         true},
        {"iris from a corner",
         {{0, 0}, {2 * r, 2 * r}},
         r,
         {0.5, 0.5},
         {0, 0},
         KeyPath::scale,
         0.30,
         0.33,
         true},
        {"iris from a speck",
         {{0, 0}, {2 * r, 2 * r}},
         r,
         {0.5, 0.5},
         {side, 0},
         KeyPath::scale,
         0.0001,
         0.05,
         true},
        {"iris on the far side",
         {{0, 0}, {2 * r, 2 * r}},
         r,
         {0.5, 0.5},
         {side, side},
         KeyPath::scale,
         0.60,
         0.64,
         true},
        {"rounded box",
         {{10, 10}, {60, 40}},
         12,
         {0.5, 0.5},
         {45, 45},
         KeyPath::scale,
         0.8,
         0.9,
         true},
        {"a box grown a lot",
         {{0, 0}, {side, side}},
         0,
         {0, 0},
         {0, 0},
         KeyPath::scale,
         0.1,
         0.9,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = Layer::make();
        root->setFrame({{0, 0}, {140, 120}});
        root->backgroundColor = Color{0.9, 0.9, 0.85, 1};
        auto block = Layer::make();
        // At scale 1.5 the block spans columns 30 to 165 but rows 22.5 to 157.5, so its top and
        // bottom edges split a pixel row.
        block->setFrame({{20, 15}, {side, side}});
        block->backgroundColor = Color{0.1, 0.3, 0.7, 1};
        block->masksToBounds = true;
        root->addSublayer(block);
        auto mask = Layer::make();
        mask->bounds = c.bounds;
        mask->cornerRadius = c.cornerRadius;
        mask->anchorPoint = c.anchor;
        mask->position = c.position;
        // Must be opaque, or maskShapeOf gives no shape.
        mask->backgroundColor = Color{0, 0, 0, 1};
        // Halfway through at t = 1.
        mask->addAnimation({c.key, c.from, c.to, 0, 2, TimingFunction{}, FillMode::backwards},
                           "reveal");
        block->mask = mask;

        const int w = 210, h = 180;
        // Maps points with y up to pixels with y down: y 120 lands on row 0 and y 0 on row 180. It
        // has to agree with the compositor's own mapping, or the damage would be compared with the
        // wrong pixels.
        const Affine device{scale, 0, 0, -scale, 0, double(h)};
        const Affine m = block->transformAt(0, device);
        const auto before = maskShapeOf(*mask, m, 0), after = maskShapeOf(*mask, m, 1);
        ASSERT_TRUE(before && after);
        const PixelRect layerBox = PixelRect::covering(m.applyToBox(Extent::of(block->bounds)), 2);
        const auto rects = coverageChange(*before, *after, layerBox);

        Compositor a(w, h, scale), b(w, h, scale);
        a.render(*root, 0);
        b.render(*root, 1);
        std::int64_t changed = 0, damaged = 0;
        for (const PixelRect& q : rects) damaged += q.area();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Exact comparison, since both pictures are full renders: even a one-level
                // difference on a soft edge has to be inside the damage.
                if (a.frame().data()[y * w + x] == b.frame().data()[y * w + x]) continue;
                ++changed;
                bool held = false;
                for (const PixelRect& q : rects) held = held || q.intersected({x, y, 1, 1}).area();
                ASSERT_TRUE(held) << "pixel " << x << "," << y << " changed outside the damage";
            }
        // Without a changed pixel the loop above would have proved nothing.
        EXPECT_GT(changed, 0);
        // Being disjoint also makes the summed area a true pixel count for the limit below.
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(rects[i].overlaps(rects[j]));
        if (c.expectSmall) {
            EXPECT_LT(damaged, layerBox.area() / 4);
        }
    }
}

TEST(MaskChange, OnlyPlainUprightMasksHaveAShape) {
    const Affine upright{2, 0, 0, -2, 0, 100};
    auto plain = Layer::make();
    plain->setFrame({{0, 0}, {10, 10}});
    plain->backgroundColor = Color{0, 0, 0, 1};
    EXPECT_TRUE(maskShapeOf(*plain, upright, 0));
    // This matrix has only off-diagonal terms, a quarter turn, so the mask's sides no longer
    // follow the axes it was given in.
    EXPECT_FALSE(maskShapeOf(*plain, Affine{0, 2, -2, 0, 0, 0}, 0)) << "turned";
    auto faded = Layer::make();
    faded->setFrame({{0, 0}, {10, 10}});
    faded->backgroundColor = Color{0, 0, 0, 0.5};
    EXPECT_FALSE(maskShapeOf(*faded, upright, 0));
    auto withChild = Layer::make();
    withChild->setFrame({{0, 0}, {10, 10}});
    withChild->backgroundColor = Color{0, 0, 0, 1};
    // Even a bare child with nothing set on it is enough to rule a shape out.
    withChild->addSublayer(Layer::make());
    EXPECT_FALSE(maskShapeOf(*withChild, upright, 0));
}

}  // namespace
}  // namespace orvane
