// Turn, reveal and replace: each schedules one animation at an absolute time and records in
// busyUntil when it ends. Model values are set to the end state so nothing jumps afterwards.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "geometry/shape.h"
#include "scene/orvane_scene.h"
#include "scene/tempo.h"

namespace orvane {

namespace {
// Corner point k (read modulo 4) of a square of side s: the unit corner scaled, exactly.
Point cornerPoint(std::int64_t k, double s) {
    const Point unit = orvane::cornerPoint(k);
    return {unit.x * s, unit.y * s};
}
}  // namespace

void OrvaneScene::turn(Block& block, std::int64_t by, double at) {
    // 1. The count accumulates; it is never reduced modulo 4.
    const std::int64_t k0 = block.spec.turns;
    const std::int64_t k1 = k0 + by;
    block.spec.turns = k1;
    // 2.-3. Angles and duration.
    const double a0 = turnAngle(k0), a1 = turnAngle(k1);
    const double duration = (by >= -1 && by <= 1) ? Tempo::quarterTurn : Tempo::halfTurn;
    // 4.-6. From the previous end angle, so a turn replacing a pending one starts where that
    // one would have ended.
    BasicAnimation animation{KeyPath::rotationZ, a0, a1, at, duration, Tempo::turnCurve,
                             FillMode::backwards};
    block.art->setValue(KeyPath::rotationZ, a1);
    block.art->addAnimation(animation, "turn");
    // 7.
    block.busyUntil = at + duration;

    if (actionLog_) {
        BlockAction action;
        action.kind = BlockAction::Kind::turn;
        action.col = block.spec.col;
        action.row = block.spec.row;
        action.by = by;
        action.at = at;
        actionLog_->push_back(action);
    }
}

void OrvaneScene::reveal(Block& block, Reveal kind, double at) {
    const double s = block.layer->bounds.size.width;
    auto mask = Layer::make("reveal mask");
    mask->backgroundColor = colorOf(Ink::black);

    KeyPath keyPath = KeyPath::scale;
    if (kind.kind == Reveal::Kind::iris) {
        // A disc reaching one point past the farthest corner, s * sqrt(2) away.
        const double radius = s * std::numbers::sqrt2 + 1;
        mask->bounds = {{0, 0}, {2 * radius, 2 * radius}};
        mask->cornerRadius = radius;
        mask->anchorPoint = {0.5, 0.5};
        mask->position = cornerPoint(kind.index, s);
        keyPath = KeyPath::scale;
    } else {
        mask->bounds = {{0, 0}, {s, s}};
        switch (kind.index & 3) {
            case 0:
                mask->anchorPoint = {0, 0.5};
                mask->position = {0, s / 2};
                keyPath = KeyPath::scaleX;
                break;
            case 1:
                mask->anchorPoint = {0.5, 0};
                mask->position = {s / 2, 0};
                keyPath = KeyPath::scaleY;
                break;
            case 2:
                mask->anchorPoint = {1, 0.5};
                mask->position = {s, s / 2};
                keyPath = KeyPath::scaleX;
                break;
            default:
                mask->anchorPoint = {0.5, 1};
                mask->position = {s / 2, s};
                keyPath = KeyPath::scaleY;
                break;
        }
    }

    // Held at a speck until `at`, then grown to the model scale of 1.
    BasicAnimation animation{
        keyPath, 0.0001, 1, at, Tempo::reveal, Tempo::revealCurve, FillMode::backwards};
    mask->addAnimation(animation, "reveal");
    block.layer->mask = mask;
    block.busyUntil = at + Tempo::reveal;
}

void OrvaneScene::replace(const BlockRef& old, const Spec& spec, Reveal kind, double at) {
    // `old` may be an element of `blocks` itself; keep our own reference before swapping.
    const BlockRef previous = old;
    // 1. Identity search; a block that has already left does nothing.
    auto place = std::find(blocks.begin(), blocks.end(), previous);
    if (!previous || place == blocks.end()) return;

    // 2.-5. The new block goes on top of the old one and opens over it.
    auto fresh = std::make_shared<Block>(spec, frameFor(spec), scale);
    content->addSublayer(fresh->layer);
    reveal(*fresh, kind, at);

    // 6.-7. The list never holds both; the old one is never picked again.
    *place = fresh;
    previous->busyUntil = std::numeric_limits<double>::infinity();

    // 8. Once the new block covers it whole, the old layer goes and the mask with it.
    timers.push_back({fresh->busyUntil + 0.05, [previous, fresh] {
                          previous->layer->removeFromSuperlayer();
                          fresh->layer->mask = nullptr;
                      }});

    if (actionLog_) {
        BlockAction action;
        action.kind = BlockAction::Kind::replace;
        action.col = previous->spec.col;
        action.row = previous->spec.row;
        action.spec = spec;
        action.reveal = kind;
        action.at = at;
        actionLog_->push_back(action);
    }
}

}  // namespace orvane
