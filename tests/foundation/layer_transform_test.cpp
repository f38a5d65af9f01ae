// Layer::transformAt against points placed by hand, and the Affine steps it is built from.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "foundation/affine.h"
#include "foundation/layer.h"

namespace orvane {
namespace {

constexpr double pi = std::numbers::pi;

TEST(LayerTransform, PlacesLayerPointsInTheParent) {
    struct Case {
        std::string what;
        Rect bounds;
        Point anchor, position;
        double rotation, scaleX, scaleY;
        Point from, to;  // `from` in the layer lands on `to` in the parent
    };
    const std::vector<Case> cases = {
        {"centred anchor: the centre lands on the position",
         {{0, 0}, {10, 20}},
         {0.5, 0.5},
         {40, 30},
         0,
         1,
         1,
         {5, 10},
         {40, 30}},
        {"lower-left anchor", {{0, 0}, {10, 10}}, {0, 0}, {3, 4}, 0, 1, 1, {10, 0}, {13, 4}},
        {"bounds origin shifts the layer's own coordinates",
         {{2, 3}, {10, 10}},
         {0, 0},
         {0, 0},
         0,
         1,
         1,
         {2, 3},
         {0, 0}},
        {"quarter turn about the centre is counter-clockwise",
         {{0, 0}, {10, 10}},
         {0.5, 0.5},
         {5, 5},
         pi / 2,
         1,
         1,
         {10, 5},
         {5, 10}},
        {"quarter turn moves the lower left to the lower right",
         {{0, 0}, {10, 10}},
         {0.5, 0.5},
         {5, 5},
         pi / 2,
         1,
         1,
         {0, 0},
         {10, 0}},
        {"scale about the anchor",
         {{0, 0}, {10, 10}},
         {0.5, 0.5},
         {5, 5},
         0,
         2,
         3,
         {10, 10},
         {15, 20}},
        {"scale about a corner anchor",
         {{0, 0}, {10, 10}},
         {1, 1},
         {10, 10},
         0,
         0.5,
         0.5,
         {0, 0},
         {5, 5}},
        {"scale acts before rotation",
         {{0, 0}, {10, 10}},
         {0.5, 0.5},
         {0, 0},
         pi / 2,
         2,
         1,
         {10, 5},
         {0, 10}},
        {"mirror", {{0, 0}, {10, 10}}, {0.5, 0.5}, {5, 5}, 0, -1, 1, {0, 2}, {10, 2}},
    };
    for (const Case& c : cases) {
        auto layer = Layer::make();
        layer->bounds = c.bounds;
        layer->anchorPoint = c.anchor;
        layer->position = c.position;
        layer->rotationZ = c.rotation;
        layer->scaleX = c.scaleX;
        layer->scaleY = c.scaleY;
        const Point p = layer->transformAt(0).apply(c.from);
        EXPECT_NEAR(p.x, c.to.x, 1e-12) << c.what;
        EXPECT_NEAR(p.y, c.to.y, 1e-12) << c.what;
    }
}

TEST(LayerTransform, UsesTheValuesShownAtTheTimeAndComposesOntoTheParent) {
    auto layer = Layer::make();
    layer->bounds = {{0, 0}, {10, 10}};
    layer->position = {5, 5};
    layer->addAnimation({KeyPath::rotationZ, 0, pi, 10, 2}, "turn");  // half a turn in 2 s
    // Model value before the animation begins (no backwards fill), a quarter turn midway.
    EXPECT_EQ(layer->transformAt(0).apply({10, 5}), (Point{10, 5}));
    const Point midway = layer->transformAt(11).apply({10, 5});
    EXPECT_NEAR(midway.x, 5, 1e-12);
    EXPECT_NEAR(midway.y, 10, 1e-12);

    // Points into a parent that is itself scaled and moved: the parent's map after the layer's.
    const Affine parent = Affine{}.translated(100, 0).scaled(2, 2);
    const Point outer = layer->transformAt(11, parent).apply({10, 5});
    EXPECT_NEAR(outer.x, 110, 1e-12);
    EXPECT_NEAR(outer.y, 20, 1e-12);
}

TEST(Affine, StepsApplyBeforeTheMap) {
    // translate then scale: the scale acts first on a point.
    const Affine m = Affine{}.translated(10, 0).scaled(2, 3);
    EXPECT_EQ(m.apply({1, 1}), (Point{12, 3}));
    EXPECT_EQ(m.applyToBox(Extent{0, 0, 1, 1}), (Extent{10, 0, 12, 3}));
    EXPECT_TRUE(m.applyToBox(Extent{}).empty());
    EXPECT_FALSE(Affine{}.scaled(1, NAN).isFinite());
}

}  // namespace
}  // namespace orvane
