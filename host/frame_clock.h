// The one rule for when a show's ticks (and a render's output frames) happen: tick k of a
// clock at `ticksPerSecond` from media time `start` is at start + k / ticksPerSecond — k as a
// double divided by the rate, then added to start, always in that order, so every user gets
// the same doubles and a scene ticked by one of them matches the others bit for bit.
//
// Who counts with it:
// - `orvane trace` and `orvane still --at`: ticks at --fps (default 15) from --start; a run of
//   T seconds has the ticks whose offset k / rate is below T (`still --at T`: at most T).
// - `orvane render`: ticks at 15 a second from --start, every one due by an output frame's
//   time; output frame j is tick j of a second clock at the output rate from the same start.
// - the live hosts (ShowDriver): ticks at 15 a second from the first step's time; a tick is
//   due once the media clock reaches it, and ticks missed in a stall are skipped, not made up.
// Counting is by the rule itself (tickTime compared against the bound), never by rounding a
// quotient, so the counts are exact.
#pragma once

#include <cstdint>

namespace orvane {

// The rate the screen saver's scene is ticked at live and by `render`: the screen-saver
// platform's frame interval of 1/15 s.
inline constexpr double showTicksPerSecond = 15;

struct FrameClock {
    double start = 100;  // media time of tick 0, seconds
    double ticksPerSecond = showTicksPerSecond;

    // Seconds from start to tick k.
    double offsetOf(std::int64_t tick) const { return static_cast<double>(tick) / ticksPerSecond; }
    // Media time of tick k.
    double tickTime(std::int64_t tick) const { return start + offsetOf(tick); }

    // The ticks due by media time `time`: those with tickTime(k) <= time. Also the index of
    // the first tick still to come.
    std::int64_t ticksDueBy(double time) const;

    enum class End { excluded, included };
    // The ticks within `seconds` of start: offsetOf(k) < seconds, or <= when the end is
    // included. Zero for a negative or not-a-number length.
    std::int64_t ticksWithin(double seconds, End end) const;

    // Calls tick(tickTime(k)) for k = first, ..., end - 1: in order, each at its own time.
    template <class Tick>
    void runTicks(std::int64_t first, std::int64_t end, Tick&& tick) const {
        for (std::int64_t k = first; k < end; ++k) tick(tickTime(k));
    }
    // Runs the ticks from `next` on that are due by media time `time`; returns the tick to
    // come after them.
    template <class Tick>
    std::int64_t runTicksDueBy(std::int64_t next, double time, Tick&& tick) const {
        const std::int64_t due = ticksDueBy(time);
        runTicks(next, due, tick);
        return due > next ? due : next;
    }

    friend bool operator==(const FrameClock&, const FrameClock&) = default;
};

}  // namespace orvane
