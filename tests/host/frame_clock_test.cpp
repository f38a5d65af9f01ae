// FrameClock counts ticks exactly as the loops it replaced did, tick by tick with the same
// doubles: trace and still (offset below or at most a length), render and the live hosts
// (media time due by). A count off by one at a border would change the golden trace.
#include "host/frame_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace orvane {
namespace {

// The loops as trace, still and render wrote them before the clock had one home.
std::int64_t dueByWalking(const FrameClock& c, double time) {
    std::int64_t k = 0;
    while (c.start + double(k) / c.ticksPerSecond <= time) ++k;
    return k;
}
std::int64_t withinByWalking(const FrameClock& c, double seconds, bool included) {
    std::int64_t k = 0;
    for (;; ++k) {
        const double offset = double(k) / c.ticksPerSecond;
        if (included ? !(offset <= seconds) : !(offset < seconds)) break;
    }
    return k;
}

TEST(FrameClock, CountsMatchTheTickByTickWalkAtEveryBorder) {
    const FrameClock clocks[] = {{100, 15}, {0, 15}, {-3.7, 24}, {5, 29.97}, {1e6, 15}, {0.1, 7}};
    for (const FrameClock& c : clocks) {
        for (std::int64_t k : {0, 1, 2, 14, 15, 16, 100, 449, 1799}) {
            // On a tick, and one representable step to either side of it.
            const double offset = c.offsetOf(k), time = c.tickTime(k);
            for (double t : {std::nextafter(time, -INFINITY), time, std::nextafter(time, INFINITY)})
                ASSERT_EQ(c.ticksDueBy(t), dueByWalking(c, t)) << c.start << " " << k << " " << t;
            for (double s :
                 {std::nextafter(offset, -INFINITY), offset, std::nextafter(offset, INFINITY)}) {
                ASSERT_EQ(c.ticksWithin(s, FrameClock::End::excluded), withinByWalking(c, s, false))
                    << c.ticksPerSecond << " " << s;
                ASSERT_EQ(c.ticksWithin(s, FrameClock::End::included), withinByWalking(c, s, true))
                    << c.ticksPerSecond << " " << s;
            }
        }
    }
}

TEST(FrameClock, EdgesOfTheCounts) {
    const FrameClock c{100, 15};
    EXPECT_EQ(c.tickTime(3), 100 + 3.0 / 15);
    EXPECT_EQ(c.ticksDueBy(99.9), 0);
    EXPECT_EQ(c.ticksDueBy(100), 1);
    EXPECT_EQ(c.ticksDueBy(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(c.ticksWithin(0, FrameClock::End::excluded), 0);  // trace --seconds 0
    EXPECT_EQ(c.ticksWithin(0, FrameClock::End::included), 1);  // still --at 0
    EXPECT_EQ(c.ticksWithin(-1, FrameClock::End::included), 0);
    EXPECT_EQ(c.ticksWithin(200, FrameClock::End::excluded), 3000);
}

TEST(FrameClock, RunningDueTicksVisitsEachOnceInOrderAtItsOwnTime) {
    const FrameClock ticks{100, 15};
    const FrameClock frames{100, 4};  // render's output frames
    std::vector<double> times;
    std::int64_t next = 0;
    for (std::int64_t j = 0; j < 9; ++j)
        next = ticks.runTicksDueBy(next, frames.tickTime(j),
                                   [&](double time) { times.push_back(time); });
    next =
        ticks.runTicksDueBy(next, frames.tickTime(8), [&](double time) { times.push_back(time); });
    ASSERT_EQ(next, 31);  // through 102 s
    ASSERT_EQ(times.size(), 31u);
    for (std::int64_t k = 0; k < 31; ++k) EXPECT_EQ(times[k], ticks.tickTime(k));
}

}  // namespace
}  // namespace orvane
