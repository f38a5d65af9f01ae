#include "scene/animations.h"

#include <cmath>
#include <numbers>

#include "geometry/shape.h"
#include "scene/tempo.h"

namespace orvane {

namespace {
// Corner point k (read modulo 4) of a square of side s: the unit corner scaled, exactly.
Point cornerPoint(std::int64_t k, double s) {
    const Point unit = orvane::cornerPoint(k);
    return {unit.x * s, unit.y * s};
}
}  // namespace

void turn(Block& block, std::int64_t by, double at) {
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
}

void reveal(Block& block, Reveal kind, double at) {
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
        keyPath, Tempo::revealSpeck, 1, at, Tempo::reveal, Tempo::revealCurve, FillMode::backwards};
    mask->addAnimation(animation, "reveal");
    block.layer->mask = mask;
    block.busyUntil = at + Tempo::reveal;
}

}  // namespace orvane
