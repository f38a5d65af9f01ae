// Turn, reveal and replace: durations, busy times, keys, mask geometry and clean-up.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "scene/tempo.h"
#include "tests/scene/scene_fixture.h"

namespace orvane {
namespace {

using fixture::placeBlocks;
using fixture::tile;

// A tile that already has one quarter turn is turned by each amount in the table. EXPECT_EQ on
// doubles allows for no rounding, so the expected values repeat the order of the arithmetic.
TEST(Turn, DurationAngleAndBusyTime) {
    // A half turn lasts one unit in the last place more than the double nearest 1.755.
    const double halfTurn = std::nextafter(1.755, 2.0);
    struct Case {
        std::int64_t by;
        double duration;
    };
    // The length depends on the size of the turn and not on its direction: up to one quarter takes
    // 1.3 s, two or more the longer time. A turn by 0 still adds an animation and keeps the block
    // busy until 11.3.
    const Case cases[] = {{-1, 1.3},     {0, 1.3},       {1, 1.3},
                          {2, halfTurn}, {-2, halfTurn}, {3, halfTurn}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.by);
        auto scene = fixture::tinyScene(2, 2);
        placeBlocks(*scene, {tile(0, 0, Motif::quarter, {}, 1)});
        Block& block = *scene->blocks[0];
        turn(block, c.by, 10);

        EXPECT_EQ(block.spec.turns, 1 + c.by);
        EXPECT_EQ(block.busyUntil, 10 + c.duration);
        const BasicAnimation* turn = block.art->animation("turn");
        ASSERT_NE(turn, nullptr);
        EXPECT_EQ(turn->keyPath, KeyPath::rotationZ);
        EXPECT_EQ(turn->fromValue, 1 * std::numbers::pi * 0.5);
        EXPECT_EQ(turn->toValue, static_cast<double>(1 + c.by) * std::numbers::pi * 0.5);
        EXPECT_EQ(turn->beginTime, 10);
        EXPECT_EQ(turn->duration, c.duration);
        EXPECT_EQ(turn->timing, Tempo::turnCurve);
        EXPECT_EQ(turn->fillMode, FillMode::backwards);
        // The model holds the end angle, so nothing jumps when the animation goes.
        EXPECT_EQ(block.art->rotationZ, turn->toValue);
        // Time 9 is before the begin time of 10, when the backwards fill shows the start angle
        // although the model already holds the end angle. Without it the block would show the end
        // angle first and then jump back.
        EXPECT_EQ(block.art->presentationRotation(9), turn->fromValue);
    }
}

TEST(Turn, CountsAccumulateAndALaterTurnTakesOver) {
    auto scene = fixture::tinyScene(2, 2);
    placeBlocks(*scene, {tile(0, 0, Motif::quarter)});
    Block& block = *scene->blocks[0];
    // These begin at 10, 12, 14 and 16 and last 1.3 s, so none overlaps the next. Four quarters
    // add up to 2 pi, as the angle is not wrapped to 0.
    for (int i = 0; i < 4; ++i) turn(block, 1, 10 + 2 * i);
    EXPECT_EQ(block.spec.turns, 4);
    EXPECT_EQ(block.art->rotationZ, 2 * std::numbers::pi);

    // A second turn scheduled before the first begins replaces it and starts from its end.
    turn(block, 1, 30);
    turn(block, 1, 30.5);
    // Both calls use the key "turn", so one animation is left. At 30.2 the block shows five
    // quarters, the start of the second turn, and not an angle on the way from four to five.
    ASSERT_EQ(block.art->animations().size(), 1u);
    EXPECT_EQ(block.art->animation("turn")->beginTime, 30.5);
    EXPECT_EQ(block.art->presentationRotation(30.2), turnAngle(5));
    EXPECT_EQ(block.art->presentationRotation(40), turnAngle(6));
    EXPECT_EQ(block.busyUntil, 30.5 + 1.3);
}

TEST(Reveal, MaskGeometryByKind) {
    const double s = 216;  // one cell of the 1920 x 1080 scene
    // The circle is centred on a corner and must reach the opposite one, a diagonal of about
    // 305.5; the extra 1 makes the radius about 306.5.
    const double radius = s * std::numbers::sqrt2 + 1;
    struct Case {
        Reveal reveal;
        Point anchor, position;
        KeyPath keyPath;
    };
    // The position is the point that stays still while the mask grows: a corner for an iris, the
    // middle of an edge for a wipe. Wipe 2, with its anchor x of 1 placed at x = 216, therefore
    // grows towards lower x.
    const Case cases[] = {
        {Reveal::iris(0), {0.5, 0.5}, {0, 0}, KeyPath::scale},
        {Reveal::iris(1), {0.5, 0.5}, {s, 0}, KeyPath::scale},
        {Reveal::iris(2), {0.5, 0.5}, {s, s}, KeyPath::scale},
        {Reveal::iris(3), {0.5, 0.5}, {0, s}, KeyPath::scale},
        {Reveal::iris(6), {0.5, 0.5}, {s, s}, KeyPath::scale},  // read modulo 4
        {Reveal::wipe(0), {0, 0.5}, {0, s / 2}, KeyPath::scaleX},
        {Reveal::wipe(1), {0.5, 0}, {s / 2, 0}, KeyPath::scaleY},
        {Reveal::wipe(2), {1, 0.5}, {s, s / 2}, KeyPath::scaleX},
        {Reveal::wipe(3), {0.5, 1}, {s / 2, s}, KeyPath::scaleY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.reveal.kind == Reveal::Kind::iris ? "iris " : "wipe ")
                                        << c.reveal.index);
        auto scene = fixture::screenScene();
        placeBlocks(*scene, {tile(1, 1, Motif::circle)});
        Block& block = *scene->blocks[0];
        reveal(block, c.reveal, 20);

        const LayerRef& mask = block.layer->mask;
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->backgroundColor, colorOf(Ink::black));
        EXPECT_EQ(mask->anchorPoint, c.anchor);
        EXPECT_EQ(mask->position, c.position);
        if (c.reveal.kind == Reveal::Kind::iris) {
            EXPECT_EQ(mask->bounds, (Rect{{0, 0}, {2 * radius, 2 * radius}}));
            EXPECT_EQ(mask->cornerRadius, radius);
        } else {
            EXPECT_EQ(mask->bounds, (Rect{{0, 0}, {s, s}}));
        }
        const BasicAnimation* grow = mask->animation("reveal");
        ASSERT_NE(grow, nullptr);
        EXPECT_EQ(grow->keyPath, c.keyPath);
        EXPECT_EQ(grow->fromValue, 0.0001);
        EXPECT_EQ(grow->toValue, 1);
        EXPECT_EQ(grow->beginTime, 20);
        EXPECT_EQ(grow->duration, 1.15);
        EXPECT_EQ(grow->timing, Tempo::revealCurve);
        // Until time 20 the fill holds the mask at 0.0001 of its size, so the block stays all but
        // hidden while it waits.
        EXPECT_EQ(grow->fillMode, FillMode::backwards);
        EXPECT_EQ(block.busyUntil, 20 + 1.15);
    }
}

TEST(Reveal, ASecondRevealReplacesTheMask) {
    auto scene = fixture::tinyScene(2, 2);
    placeBlocks(*scene, {tile(0, 0, Motif::circle)});
    Block& block = *scene->blocks[0];
    reveal(block, Reveal::iris(0), 5);
    // This is a copy, because a reference would follow the mask to the new layer and the
    // comparison below would fail.
    LayerRef first = block.layer->mask;
    reveal(block, Reveal::wipe(2), 3);
    EXPECT_NE(block.layer->mask, first);
    EXPECT_EQ(block.busyUntil, 3 + 1.15);  // a later call may lower it
}

TEST(Replace, TakesThePlaceAndCleansUpAfterTheReveal) {
    auto scene = fixture::tinyScene(3, 1);
    placeBlocks(*scene,
                {tile(0, 0, Motif::quarter), tile(1, 0, Motif::half), tile(2, 0, Motif::arc)});
    const BlockRef old = scene->blocks[1];
    const Spec spec = tile(1, 0, Motif::triangle, {Ink::blue, Ink::paper, Ink::red}, 7);

    // Passing the list's own element must work, though the list changes under it.
    EXPECT_TRUE(scene->replace(scene->blocks[1], spec, Reveal::wipe(1), 50));

    ASSERT_EQ(scene->blocks.size(), 3u);
    const BlockRef fresh = scene->blocks[1];
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->spec, spec);
    EXPECT_EQ(fresh->layer->frame(), scene->grid.frameFor(spec));
    EXPECT_EQ(fresh->busyUntil, 50 + 1.15);
    // An infinite busy time keeps the old block from counting as free again, though it stays on
    // screen until the clean-up.
    EXPECT_EQ(old->busyUntil, std::numeric_limits<double>::infinity());
    // Both on screen, the new one on top.
    EXPECT_EQ(scene->content->sublayers().back(), fresh->layer);
    EXPECT_EQ(old->layer->superlayer(), scene->content.get());

    ASSERT_EQ(scene->timers.size(), 1u);
    const double cleanUp = scene->timers.entries()[0].at;
    // This is 51.15 + 0.05 = 51.2. The brackets fix the order of addition for the exact
    // comparison, while the subtraction on the next line needs a tolerance.
    EXPECT_EQ(cleanUp, (50 + 1.15) + 0.05);
    EXPECT_NEAR(cleanUp - 50, 1.2, 1e-12);
    // The entry is due at exactly its time and not one double earlier. Running it takes the old
    // layer off the screen and drops the new block's mask.
    EXPECT_EQ(scene->timers.runDue(std::nextafter(cleanUp, 0.0)), 0u);
    EXPECT_EQ(scene->timers.runDue(cleanUp), 1u);
    EXPECT_EQ(old->layer->superlayer(), nullptr);
    EXPECT_EQ(fresh->layer->mask, nullptr);

    // A block that has left the list: nothing built, changed or scheduled.
    const auto before = scene->blocks;
    // The layers are counted too, since a block built and then rejected could leave a layer behind
    // while the list stays the same.
    const std::size_t layers = scene->content->sublayers().size();
    EXPECT_FALSE(scene->replace(old, spec, Reveal::iris(0), 60));
    EXPECT_EQ(scene->blocks, before);
    EXPECT_EQ(scene->timers.size(), 0u);
    EXPECT_EQ(scene->content->sublayers().size(), layers);
}

}  // namespace
}  // namespace orvane
