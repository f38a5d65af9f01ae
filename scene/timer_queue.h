// Deferred actions of a scene: each runs once the frame time reaches its time. Entries keep
// append order, never sorted; among entries due together, queue order decides. The actions
// only take superseded layers away and clear reveal masks. Draws nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace orvane {

struct TimerEntry {
    double at = 0;
    std::function<void()> run;
};

class TimerQueue {
  public:
    void add(double at, std::function<void()> run) { entries_.push_back({at, std::move(run)}); }

    // Runs every entry with at <= now, in queue order; returns how many ran. The due list is
    // fixed before any runs, so an entry an action appends waits for the next call even if
    // its time has passed. A call with nothing due only scans.
    std::size_t runDue(double now);

    std::size_t size() const { return entries_.size(); }
    const std::vector<TimerEntry>& entries() const { return entries_; }

  private:
    std::vector<TimerEntry> entries_;
};

}  // namespace orvane
