// The frame entry. Compositions and beats are scheduled a lead ahead of the frame time so
// their animations begin in the future; timers are compared with the frame time itself.
#include "foundation/transaction.h"
#include "scene/beat.h"
#include "scene/composition.h"
#include "scene/orvane_scene.h"
#include "scene/tuning.h"

namespace orvane {

void OrvaneScene::tick(double now) {
    // 1. Every change of this tick appears together, and nothing animates of itself.
    TransactionScope transaction;
    // 2.
    const double u = now + tuning::frame::lead;

    // 3. The first tick only starts the opening composition.
    if (!started_) {
        started_ = true;
        ++treeChanges_;
        startComposition(u + tuning::frame::openingDelay);
        return;
    }

    // 4. Due timers in queue order.
    const std::size_t ran = timers_.runDue(now);
    if (ran > 0) {
        ++treeChanges_;
        if (observer_) observer_->timersRan(*this, now, ran);
    }

    // 5.-6. At most one composition or beat per tick, however late; a composition wins and
    // sets a new beat time itself.
    if (nextWave_ <= u) {
        ++treeChanges_;
        startComposition(u);
    } else if (nextBeat_ <= u) {
        ++treeChanges_;
        fireBeat(u);
    }
}

void OrvaneScene::startComposition(double at) {
    const CompositionReport report = recompose(rng_, composition_, stage(), at);
    nextBeat_ = report.nextBeat;
    nextWave_ = report.nextWave;
    if (observer_) observer_->composed(*this, report);
}

void OrvaneScene::fireBeat(double at) {
    const BeatReport report = beat({rng_, composition_, grid_, stage()}, at);
    nextBeat_ = report.nextBeat;
    if (observer_) observer_->beatFired(*this, report);
}

}  // namespace orvane
