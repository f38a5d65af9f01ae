// The frame entry. Compositions and beats are scheduled a lead of 0.05 s ahead of the frame
// time so their animations begin in the future; timers are compared with the frame time.
#include <algorithm>

#include "foundation/transaction.h"
#include "scene/orvane_scene.h"

namespace orvane {

namespace {
constexpr double lead = 0.05;
constexpr double openingDelay = 0.6;
}  // namespace

void OrvaneScene::tick(double now) {
    // 1. Every change of this tick appears together, and nothing animates of itself.
    TransactionScope transaction;
    // 2.
    const double u = now + lead;

    // 3. The first tick only starts the opening composition.
    if (!started) {
        started = true;
        recompose(u + openingDelay);
        return;
    }

    // 4. Due timers in queue order. The due list is fixed before any runs, so an entry an
    // action appends waits for the next tick even if its time has passed. A quiet tick only
    // scans.
    const auto isDue = [now](const TimerEntry& entry) { return entry.at <= now; };
    if (std::any_of(timers.begin(), timers.end(), isDue)) {
        std::vector<TimerEntry> due;
        std::vector<TimerEntry> waiting;
        for (TimerEntry& entry : timers) (isDue(entry) ? due : waiting).push_back(std::move(entry));
        timers = std::move(waiting);
        for (TimerEntry& entry : due) entry.run();
        if (observer) observer->timersRan(*this, now, due.size());
    }

    // 5.-6. At most one composition or beat per tick, however late; a composition wins and
    // sets a new beat time itself.
    if (nextWave <= u) {
        recompose(u);
    } else if (nextBeat <= u) {
        beat(u);
    }
}

}  // namespace orvane
