// The encoder thread: frames reach the sink in order and as they were when handed over
// (the renderer draws the next one at once), a repeat shows the previous picture, and the
// first failure comes back to the renderer, with nothing after it written.
#include "host/headless/background_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "foundation/error.h"

namespace orvane {
namespace {

// Records each frame's first pixel; slow, so frames queue up; fails at one frame if asked.
struct RecordingSink final : FrameSink {
    void write(const Frame& frame) override { take(frame, false); }
    void repeat(const Frame& frame) override { take(frame, true); }
    void finish() override { finished = true; }
    void take(const Frame& frame, bool repeated) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (int(seen.size()) == failAt) throw Unavailable("cannot write 'frame': No space");
        seen.push_back({frame.data()[0], repeated});
    }
    struct Seen {
        std::uint32_t pixel;
        bool repeated;
        friend bool operator==(const Seen&, const Seen&) = default;
    };
    std::vector<Seen> seen;
    int failAt = -1;
    bool finished = false;
};

TEST(BackgroundSink, KeepsOrderAndTheFramesAsHandedOver) {
    RecordingSink sink;
    std::vector<RecordingSink::Seen> expected;
    {
        BackgroundSink background(sink, 2);
        Frame frame(64, 4);  // one buffer, redrawn at once after each hand-over
        for (std::uint32_t i = 0; i < 40; ++i) {
            frame.data()[0] = i / 3;
            if (i % 3 == 0) {
                background.write(frame);
            } else {
                frame.data()[0] = 0xdead;  // a repeat's picture comes from the last write
                background.repeat(frame);
            }
            expected.push_back({i / 3, i % 3 != 0});
        }
        background.finish();
    }
    EXPECT_EQ(sink.seen, expected);
    EXPECT_TRUE(sink.finished);
}

TEST(BackgroundSink, AFailureReachesTheRendererAndEndsTheOutput) {
    RecordingSink sink;
    sink.failAt = 5;
    BackgroundSink background(sink, 3);
    const Frame frame(8, 8);
    auto writeAll = [&] {
        for (int i = 0; i < 50; ++i) background.write(frame);
        background.finish();
    };
    try {
        writeAll();
        ADD_FAILURE() << "the failure was lost";
    } catch (const Unavailable& e) {
        EXPECT_STREQ(e.what(), "cannot write 'frame': No space");
    }
    EXPECT_EQ(sink.seen.size(), 5u);
    EXPECT_FALSE(sink.finished);
    EXPECT_THROW(background.finish(), Unavailable);  // and again, never a silent success
}

}  // namespace
}  // namespace orvane
