/*
 * Builds small layer trees, renders them at chosen times and compares pixels of the frame with
 * colours worked out by hand or taken from a second render. Layer geometry is in points with the
 * origin at the lower left, while the frame and its redraw regions count pixel rows from the top.
 * Checks made through near sample points off the anti-aliased edges; the region tests compare
 * whole pixel words instead, edges included. A Compositor keeps its frame between calls, so a test
 * can fill it with a marker first and see what a render wrote.
 */
#include "compositor/compositor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "foundation/error.h"
#include "render_helpers.h"

namespace orvane {
namespace {

using namespace orvane::testing;
constexpr double pi = std::numbers::pi;

TEST(Compositor, OriginLowerLeftAndLaterSublayersOnTop) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        auto root = solidLayer({{0, 0}, {20, 20}}, white);
        root->addSublayer(solidLayer({{0, 0}, {10, 10}}, red));
        root->addSublayer(solidLayer({{5, 5}, {10, 10}}, blue));
        // The frame grows with the scale, 20 x 20 or 40 x 40 pixels, so the same 20-point tree
        // fills it both times and the points sampled below stay valid.
        Compositor c(static_cast<int>(20 * scale), static_cast<int>(20 * scale), scale);
        c.render(*root, 0);

        EXPECT_TRUE(near(atPoint(c, 2.5, 2.5), rgba(red)));     // lower left
        EXPECT_TRUE(near(atPoint(c, 2.5, 17.5), rgba(white)));  // upper left
        EXPECT_TRUE(near(atPoint(c, 7.5, 7.5), rgba(blue)));    // overlap: the later one
        // Row 0 of the frame is the top one, so the lower-left corner of the tree lies in row
        // height - 1.
        EXPECT_TRUE(near(c.frame().at(0, c.frame().height() - 1), rgba(red)));
    }
}

TEST(Compositor, PositiveRotationTurnsCounterClockwise) {
    // An arm pointing right (+x) from the centre, turned a quarter: it must point up.
    auto root = solidLayer({{0, 0}, {40, 40}}, white);
    // The pivot has no background and spans the whole root, so it turns about (20, 20) and only
    // its arm shows.
    auto pivot = Layer::make();
    pivot->setFrame({{0, 0}, {40, 40}});
    pivot->addSublayer(solidLayer({{20, 16}, {20, 8}}, red));
    pivot->rotationZ = pi / 2;
    root->addSublayer(pivot);
    Compositor c(40, 40, 1);
    c.render(*root, 0);

    // The quarter turn carries (35, 20), inside the arm, to (20, 35). A clockwise turn would carry
    // it to (20, 5), and no turn would leave it in place; the next two checks rule these out.
    EXPECT_TRUE(near(atPoint(c, 20, 35), rgba(red)));
    EXPECT_TRUE(near(atPoint(c, 20, 5), rgba(white)));
    EXPECT_TRUE(near(atPoint(c, 35, 20), rgba(white)));
}

TEST(Compositor, CornerRadiusMakesADiscForMasksAndClips) {
    // A radius of half the side: through a mask, and through a rounded masks-to-bounds clip.
    for (bool viaMask : {true, false}) {
        SCOPED_TRACE(viaMask ? "mask" : "clip");
        auto root = solidLayer({{0, 0}, {40, 40}}, white);
        auto layer = Layer::make();
        layer->setFrame({{0, 0}, {40, 40}});
        layer->addSublayer(solidLayer({{0, 0}, {40, 40}}, red));
        if (viaMask) {
            layer->mask = solidLayer({{0, 0}, {40, 40}}, black);
            // The radius goes on the mask here and on the layer itself in the other branch; both
            // must cut the red sublayer to the same disc.
            layer->mask->cornerRadius = 20;
        } else {
            layer->cornerRadius = 20;
            layer->masksToBounds = true;
        }
        root->addSublayer(layer);
        Compositor c(40, 40, 1);
        c.render(*root, 0);

        EXPECT_TRUE(near(atPoint(c, 20, 20), rgba(red)));
        // This point is 18.5 from the centre, within the radius of 20, while (2, 2) is about 25.5
        // away.
        EXPECT_TRUE(near(atPoint(c, 20, 1.5), rgba(red)));  // inside the disc near an edge
        EXPECT_TRUE(near(atPoint(c, 2, 2), rgba(white)));   // corners outside it
        EXPECT_TRUE(near(atPoint(c, 38, 38), rgba(white)));
    }
}

TEST(Compositor, ClippedRotatedChildLeavesParentBackgroundInCorners) {
    auto root = solidLayer({{0, 0}, {60, 60}}, white);
    auto parent = solidLayer({{10, 10}, {40, 40}}, blue);
    parent->masksToBounds = true;
    auto child = solidLayer({{0, 0}, {40, 40}}, red);
    // Turned by 45 degrees about (30, 30), the child becomes a diamond whose tips reach 28.3
    // points from the centre, past the parent's edges at 20. It covers the points whose horizontal
    // and vertical distances from the centre add up to less than 28.3.
    child->rotationZ = pi / 4;
    parent->addSublayer(child);
    root->addSublayer(parent);
    Compositor c(60, 60, 1);
    c.render(*root, 0);

    // Each corner is 18.5 away in both directions, a sum of 37, so the diamond misses it and the
    // parent's blue must show.
    for (Point corner :
         {Point{11.5, 11.5}, Point{48.5, 11.5}, Point{48.5, 48.5}, Point{11.5, 48.5}})
        EXPECT_TRUE(near(atPoint(c, corner.x, corner.y), rgba(blue)))
            << corner.x << "," << corner.y;
    EXPECT_TRUE(near(atPoint(c, 30, 30), rgba(red)));
    EXPECT_TRUE(near(atPoint(c, 30, 48.5), rgba(red)));  // the tip reaches the parent's edge
    // At 25 points from the centre the unclipped tip would still cover this point, so white here
    // proves the clip.
    EXPECT_TRUE(near(atPoint(c, 30, 55), rgba(white)));  // and is cut there
}

// A red bar growing to the right from x = 0 by "transform.scale.x"; its width in pixels.
struct Bar {
    LayerRef root = solidLayer({{0, 0}, {100, 10}}, white);
    LayerRef bar = solidLayer({{0, 0}, {100, 10}}, red);
    Bar() {
        // Anchoring at the middle of the left edge keeps x = 0 fixed while the bar scales. With
        // the anchor at the centre it would shrink from both sides, though the count of red pixels
        // would stay the same.
        bar->anchorPoint = {0, 0.5};
        bar->position = {0, 5};
        root->addSublayer(bar);
    }
    int widthAt(double t) const {
        Compositor c(100, 10, 1);
        c.render(*root, t);
        int count = 0;
        // White has full green and red none, so a green below 128 marks a pixel that is at least
        // about half covered by the bar.
        for (int x = 0; x < 100; ++x) count += c.frame().at(x, 5).g < 128;
        return count;
    }
};

// The run lasts 2 seconds from begin. Filling backwards shows the from-value before that time;
// after the run nothing is held, and the layer's own scale shows again.
BasicAnimation grow(double from, double to, double begin) {
    return {KeyPath::scaleX,    from, to, begin, 2.0, TimingFunction{0.72f, 0, 0.22f, 1},
            FillMode::backwards};
}

TEST(Compositor, AnimationShowsFromValueThenCurveThenModelValue) {
    Bar scene;
    scene.bar->scaleX = 0.5;  // deliberately not the to-value, to see the animation go
    scene.bar->addAnimation(grow(0.25, 1, 10), "grow");

    const double progress = TimingFunction{0.72f, 0, 0.22f, 1}.progress(0.5);
    // Time 11 is halfway through the run from 10 to 12, hence the progress at 0.5, applied to the
    // span from 0.25 to 1.
    const int mid = static_cast<int>(std::lround(100 * (0.25 + 0.75 * progress)));
    // A straight line would give 100 * (0.25 + 0.75 / 2) = 62.5 pixels. Without this gap, a
    // renderer that ignored the curve could pass the check at time 11.
    ASSERT_GT(std::abs(mid - 62.5), 3) << "the curve must differ visibly from a straight line";

    EXPECT_EQ(scene.widthAt(0), 25);
    EXPECT_EQ(scene.widthAt(9.999), 25);
    EXPECT_NEAR(scene.widthAt(11), mid, 1);
    // The end is exclusive: at exactly begin + duration the model scale of 0.5 already shows, not
    // the to-value of 1.
    EXPECT_EQ(scene.widthAt(12), 50);
    EXPECT_EQ(scene.widthAt(100), 50);
}

TEST(Compositor, SecondAnimationUnderSameKeyReplacesFirst) {
    Bar scene;
    scene.bar->scaleX = 1;
    scene.bar->addAnimation(grow(0.25, 1, 10), "grow");
    scene.bar->addAnimation(grow(0.75, 1, 20), "grow");
    EXPECT_EQ(scene.widthAt(5), 75);   // the second one's from-value
    // The first animation would be halfway through its run here, while the second has not begun
    // and still holds 0.75.
    EXPECT_EQ(scene.widthAt(11), 75);  // the first one's run is gone
    EXPECT_EQ(scene.widthAt(30), 100);
}

TEST(Compositor, MaskAlphaAppliesToTheWholeLayerIncludingBackground) {
    // Only the mask's alpha counts: its black never darkens anything.
    struct Case {
        double maskAlpha;
        Rgba8 left, right;  // red background; blue sublayer on the right half
    };
    for (Case k : {Case{1, {255, 0, 0, 255}, {0, 0, 255, 255}},
                   Case{0.5, {255, 127, 127, 255}, {127, 127, 255, 255}},
                   Case{0, {255, 255, 255, 255}, {255, 255, 255, 255}}}) {
        SCOPED_TRACE(k.maskAlpha);
        auto root = solidLayer({{0, 0}, {20, 20}}, white);
        auto layer = solidLayer({{0, 0}, {20, 20}}, red);
        layer->addSublayer(solidLayer({{10, 0}, {10, 20}}, blue));
        // At alpha 0.5 half of the white root comes through: green and blue under the red are 255
        // * 0.5 = 127.5, hence 127 in the table. An alpha of 0 hides the background along with the
        // sublayer.
        layer->mask = solidLayer({{0, 0}, {20, 20}}, {0, 0, 0, k.maskAlpha});
        root->addSublayer(layer);
        Compositor c(20, 20, 1);
        c.render(*root, 0);
        EXPECT_TRUE(near(atPoint(c, 5, 10), k.left));
        EXPECT_TRUE(near(atPoint(c, 15, 10), k.right));
    }
}

TEST(Compositor, OpacityFadesTheLayerAsOneGroup) {
    // Overlapping children of a half-opaque parent: the overlap shows only the top one,
    // faded once, not a blend of both.
    auto root = solidLayer({{0, 0}, {30, 10}}, white);
    auto group = Layer::make();
    group->setFrame({{0, 0}, {30, 10}});
    // The opacity must act on the finished group. Fading each child by itself would give about
    // (127, 63, 191) in the overlap, as the red would come through the blue.
    group->opacity = 0.5f;
    group->addSublayer(solidLayer({{0, 0}, {20, 10}}, red));
    group->addSublayer(solidLayer({{10, 0}, {20, 10}}, blue));
    root->addSublayer(group);
    Compositor c(30, 10, 1);
    c.render(*root, 0);
    EXPECT_TRUE(near(atPoint(c, 5, 5), {255, 127, 127, 255}));
    EXPECT_TRUE(near(atPoint(c, 15, 5), {127, 127, 255, 255}));
    EXPECT_TRUE(near(atPoint(c, 25, 5), {127, 127, 255, 255}));
}

TEST(Compositor, ContentsStretchOverBoundsTopRowFirst) {
    // A 2 x 2 checker (dark top left) over 20 x 20 pixels: hard squares with the nearest
    // filter, a ramp across the middle with the linear one.
    auto image = GreyImage::make(2, 2, 2, {0, 255, 255, 0});
    for (auto filter : {MagnificationFilter::nearest, MagnificationFilter::linear}) {
        const bool nearest = filter == MagnificationFilter::nearest;
        SCOPED_TRACE(nearest ? "nearest" : "linear");
        auto root = Layer::make();
        root->setFrame({{0, 0}, {20, 20}});
        root->contents = image;
        root->magnificationFilter = filter;
        Compositor c(20, 20, 1);
        c.render(*root, 0);

        const Frame& f = c.frame();
        // Each image pixel covers 10 x 10 frame pixels. The corners are exact with both filters,
        // because they lie outside the centres of the outermost image pixels and have nothing to
        // blend with.
        EXPECT_EQ(f.at(0, 0), (Rgba8{0, 0, 0, 255}));
        EXPECT_EQ(f.at(19, 0), (Rgba8{255, 255, 255, 255}));
        EXPECT_EQ(f.at(0, 19), (Rgba8{255, 255, 255, 255}));
        if (nearest) {
            // The centre of column 9 falls at 9.5 / 10 = 0.95 in the image, still in its first
            // pixel; column 10 falls at 1.05, in the second.
            EXPECT_EQ(f.at(9, 2).r, 0);
            EXPECT_EQ(f.at(10, 2).r, 255);
        } else {
            // For the linear filter 0.95 lies 45% of the way between the pixel centres at 0.5 and
            // 1.5, which gives a grey of about 115.
            EXPECT_GT(f.at(9, 2).r, 0);
            EXPECT_LT(f.at(9, 2).r, 255);
        }
    }
}

TEST(Compositor, ShapeFillsWithTheNonZeroRule) {
    // A 20-point square with a 10-point square inside: same direction fills the middle,
    // opposite direction leaves a hole.
    auto square = [](Path& p, double x0, double y0, double side, bool counterClockwise) {
        std::vector<Point> points{
            {x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
        // Swapping the second and fourth corners keeps the start point and the outline but walks
        // it the other way round.
        if (!counterClockwise) std::swap(points[1], points[3]);
        p.lines(points);
        p.close();
    };
    for (bool sameDirection : {true, false}) {
        auto root = solidLayer({{0, 0}, {20, 20}}, white);
        auto shape = ShapeLayer::make();
        shape->setFrame({{0, 0}, {20, 20}});
        shape->fillColor = red;
        square(shape->path, 0, 0, 20, true);
        // At (10, 10) the windings add up to 1 + 1 = 2, which fills, or to 1 - 1 = 0, which leaves
        // a hole. The point (2, 2) is inside the outer square alone and is filled both times.
        square(shape->path, 5, 5, 10, sameDirection);
        root->addSublayer(shape);
        Compositor c(20, 20, 1);
        c.render(*root, 0);
        EXPECT_TRUE(near(atPoint(c, 2, 2), rgba(red)));
        EXPECT_TRUE(near(atPoint(c, 10, 10), rgba(sameDirection ? red : white)));
    }
}

TEST(Compositor, ArcsRunTheWayTheirDirectionSays) {
    // From angle 0 to pi/2 around the centre: counter-clockwise is the upper-right quarter,
    // clockwise the other three.
    for (bool clockwise : {false, true}) {
        auto root = solidLayer({{0, 0}, {40, 40}}, white);
        auto shape = ShapeLayer::make();
        shape->setFrame({{0, 0}, {40, 40}});
        shape->fillColor = red;
        // Starting at the centre makes the closed arc a pie slice. Without this point the closing
        // line would be the chord from (38, 20) to (20, 38), and (28, 28) would fall outside the
        // counter-clockwise shape.
        shape->path.move({20, 20});
        shape->path.arc({20, 20}, 18, 0, pi / 2, clockwise);
        shape->path.close();
        root->addSublayer(shape);
        Compositor c(40, 40, 1);
        c.render(*root, 0);
        EXPECT_TRUE(near(atPoint(c, 28, 28), rgba(clockwise ? white : red)));
        EXPECT_TRUE(near(atPoint(c, 12, 12), rgba(clockwise ? red : white)));
    }
}

TEST(Compositor, RevealMasksGrowFromTheirCornerOrEdge) {
    // Reveal masks half grown over a 40-point block: the near side shows, the far side not.
    const double s = 40, radius = s * std::sqrt(2.0) + 1;
    struct Case {
        const char* name;
        Rect bounds;
        double cornerRadius;
        Point anchor, position;
        KeyPath path;
        Point shown, hidden;
    };
    // With a corner radius of half its side, the larger square becomes the iris disc; the wipes
    // use a plain square of the block's size.
    const Rect disc{{0, 0}, {2 * radius, 2 * radius}}, square{{0, 0}, {s, s}};
    const Point centre{0.5, 0.5};
    const std::vector<Case> cases = {
        {"iris 0", disc, radius, centre, {0, 0}, KeyPath::scale, {3, 3}, {37, 37}},
        {"iris 2", disc, radius, centre, {s, s}, KeyPath::scale, {37, 37}, {3, 3}},
        {"wipe left", square, 0, {0, 0.5}, {0, s / 2}, KeyPath::scaleX, {3, 37}, {37, 3}},
        {"wipe bottom", square, 0, {0.5, 0}, {s / 2, 0}, KeyPath::scaleY, {37, 3}, {3, 37}},
        {"wipe right", square, 0, {1, 0.5}, {s, s / 2}, KeyPath::scaleX, {37, 3}, {3, 37}},
        {"wipe top", square, 0, {0.5, 1}, {s / 2, s}, KeyPath::scaleY, {3, 37}, {37, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto root = solidLayer({{0, 0}, {s, s}}, white);
        auto block = solidLayer({{0, 0}, {s, s}}, red);
        block->masksToBounds = true;
        auto mask = solidLayer({}, black);
        // Bounds, anchor and position are set one by one, since the anchor is the fixed point of
        // the growth and has to land on the block's corner or edge.
        mask->bounds = k.bounds;
        mask->cornerRadius = k.cornerRadius;
        mask->anchorPoint = k.anchor;
        mask->position = k.position;
        // The model value is what shows after the animation ends, so it must be 1 for the block to
        // stay revealed.
        mask->setValue(k.path, 1);
        mask->addAnimation(
            {k.path, 0.0001, 1, 10, 1.15, TimingFunction::linear(), FillMode::backwards}, "reveal");
        block->mask = mask;
        root->addSublayer(block);
        Compositor c(40, 40, 1);

        c.render(*root, 0);  // before it begins: a speck or a hairline at most
        EXPECT_TRUE(near(atPoint(c, k.shown.x, k.shown.y), rgba(white)));
        // Halfway through a linear run the scale is about 0.5: an iris reaches 28.8 points from
        // its corner and a wipe 20 points from its edge. The shown points are well within that and
        // the hidden ones beyond it.
        c.render(*root, 10 + 1.15 / 2);
        EXPECT_TRUE(near(atPoint(c, k.shown.x, k.shown.y), rgba(red)));
        EXPECT_TRUE(near(atPoint(c, k.hidden.x, k.hidden.y), rgba(white)));
        c.render(*root, 20);
        EXPECT_TRUE(near(atPoint(c, k.hidden.x, k.hidden.y), rgba(red)));
    }
}

TEST(Compositor, LayersThatCannotShowDrawNothingAndSpareTheRest) {
    auto root = solidLayer({{0, 0}, {20, 20}}, white);
    auto flat = solidLayer({{0, 0}, {20, 20}}, blue);
    // A zero scale squashes the layer to no area and gives a matrix that has no inverse.
    flat->scaleY = 0;
    auto lost = solidLayer({{0, 0}, {20, 20}}, blue);
    lost->position.x = NAN;
    auto hidden = solidLayer({{0, 0}, {20, 20}}, blue);
    hidden->mask = solidLayer({{0, 0}, {20, 20}}, black);
    // A mask without area hides its layer completely; it must not count as having no mask.
    hidden->mask->scaleX = 0;
    auto transparent = solidLayer({{0, 0}, {20, 20}}, blue);
    transparent->opacity = 0;
    for (const auto& layer : {flat, lost, hidden, transparent}) root->addSublayer(layer);
    // Added last, so it is drawn after the four others and shows whether they disturbed later
    // drawing. It covers the left half only, so blue from any of them would show at (15, 10).
    root->addSublayer(solidLayer({{0, 0}, {10, 20}}, red));

    Compositor c(20, 20, 1);
    ASSERT_NO_THROW(c.render(*root, 0));
    EXPECT_TRUE(near(atPoint(c, 5, 10), rgba(red)));
    EXPECT_TRUE(near(atPoint(c, 15, 10), rgba(white)));
}

TEST(Compositor, RegionRedrawLeavesOtherPixelsUntouched) {
    auto root = solidLayer({{0, 0}, {20, 20}}, white);
    auto disc = solidLayer({{2, 2}, {16, 16}}, red);
    disc->cornerRadius = 8;
    root->addSublayer(disc);

    Compositor whole(20, 20, 1);
    whole.render(*root, 0);

    Compositor part(20, 20, 1);
    // An opaque colour that the tree never produces, so an untouched pixel can be told from a
    // drawn one.
    const std::uint32_t sentinel = 0xff204060;
    std::fill(part.frame().data(), part.frame().data() + 400, sentinel);
    const PixelRect region{3, 5, 10, 7};
    part.render(*root, 0, region);

    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // The region is x, y, width, height with exclusive ends: columns 3 to 12 and rows 5 to
            // 11.
            bool inside = x >= 3 && x < 13 && y >= 5 && y < 12;
            std::uint32_t got = part.frame().data()[y * 20 + x];
            // The region cuts through the disc's soft edge, so exact equality also requires the
            // same anti-aliasing as in a full render.
            std::uint32_t want = inside ? whole.frame().data()[y * 20 + x] : sentinel;
            ASSERT_EQ(got, want) << x << "," << y;
        }
    }
    // Regions reaching outside the frame, or empty, are fine.
    EXPECT_NO_THROW(part.render(*root, 0, PixelRect{-5, -5, 100, 100}));
    EXPECT_EQ(part.frame().pixels(), whole.frame().pixels());
    EXPECT_NO_THROW(part.render(*root, 0, PixelRect{50, 50, 10, 10}));
}

TEST(Compositor, RegionsInOnePassEqualAFullRenderThereAndStopBetween) {
    // No background on the root, so each region is cleared first too.
    auto root = Layer::make();
    root->setFrame({{0, 0}, {20, 20}});
    auto disc = solidLayer({{2, 2}, {16, 16}}, red);
    disc->cornerRadius = 8;
    root->addSublayer(disc);
    Compositor whole(20, 20, 1);
    whole.render(*root, 0);

    const std::uint32_t sentinel = 0xff204060;
    // The second region sticks out on the left and at the bottom; only columns 0 to 4 of rows 14
    // to 19 lie in the frame. No two regions overlap.
    const std::vector<PixelRect> regions{{3, 5, 10, 7}, {-4, 14, 9, 30}, {15, 0, 5, 3}};
    const auto inRegion = [&](int x, int y, std::size_t upTo) {
        for (std::size_t i = 0; i < upTo; ++i)
            if (regions[i].intersected({x, y, 1, 1}).area() == 1) return true;
        return false;
    };
    for (std::size_t stopAfter : {regions.size(), std::size_t{1}}) {
        Compositor part(20, 20, 1);
        std::fill(part.frame().data(), part.frame().data() + 400, sentinel);
        std::size_t asked = 0;
        // The callback is asked before each region, and true stops the pass. With stopAfter 1 the
        // first call compares 0 and lets region 0 be drawn, and the second compares 1 and stops.
        // With stopAfter 3 the three calls all answer false, so the pass finishes.
        const bool finished = part.render(*root, 0, regions, [&] { return asked++ == stopAfter; });
        EXPECT_EQ(finished, stopAfter == regions.size());
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(part.frame().data()[y * 20 + x],
                          inRegion(x, y, stopAfter) ? whole.frame().data()[y * 20 + x] : sentinel)
                    << x << "," << y << " stopping after " << stopAfter;
    }
}

TEST(Compositor, ClearsWhereTheTreeDrawsNothing) {
    auto root = Layer::make();
    root->setFrame({{0, 0}, {10, 10}});
    root->addSublayer(solidLayer({{0, 0}, {5, 10}}, red));
    Compositor c(10, 10, 1);
    // Starting from opaque white makes leftovers visible: the right half has no layer to cover it
    // and must end up fully transparent.
    std::fill(c.frame().data(), c.frame().data() + 100, 0xffffffffu);
    c.render(*root, 0);
    EXPECT_EQ(c.frame().at(8, 5), (Rgba8{0, 0, 0, 0}));
    EXPECT_EQ(c.frame().at(2, 5), rgba(red));
}

TEST(Compositor, RejectsImpossibleFrames) {
    EXPECT_THROW(Compositor(-1, 10, 1), InvalidInput);
    EXPECT_THROW(Compositor(10, 10, 0), InvalidInput);
    // NaN compares false with everything, so a plain test for a scale of zero or less would let it
    // through.
    EXPECT_THROW(Compositor(10, 10, NAN), InvalidInput);
    // Zero is a valid size, unlike a negative one, and rendering into such a frame does nothing.
    Compositor empty(0, 0, 1);
    auto root = solidLayer({{0, 0}, {1, 1}}, red);
    EXPECT_NO_THROW(empty.render(*root, 0));
}

}  // namespace
}  // namespace orvane
