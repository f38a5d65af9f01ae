/*
 * Runs due actions from a list of their own, apart from the queue.
 */
#include "scene/timer_queue.h"

#include <algorithm>

namespace orvane {

std::size_t TimerQueue::runDue(double now) {
    const auto isDue = [now](const TimerEntry& entry) { return entry.at <= now; };
    if (!std::any_of(entries_.begin(), entries_.end(), isDue)) return 0;
    std::vector<TimerEntry> due;
    std::vector<TimerEntry> waiting;
    for (TimerEntry& entry : entries_) (isDue(entry) ? due : waiting).push_back(std::move(entry));
    // Stored before any action runs, so entries an action adds are kept.
    entries_ = std::move(waiting);
    for (TimerEntry& entry : due) entry.run();
    return due.size();
}

}  // namespace orvane
