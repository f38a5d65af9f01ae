// Hands frames to another sink on a thread of its own, so encoding a frame (a PNG, or the
// pipe to ffmpeg) overlaps with rendering the next one on a second core.
//
// Invariants: frames reach the sink in order; the caller's frame is copied before write()
// returns, so the renderer may draw the next one at once and never touches pixels the
// encoder still reads; at most `queuedFrames` wait or are being encoded (each a frame's
// worth of memory, plus one kept for repeats). The first failure on the encoder thread is
// thrown from the next write, repeat or finish, and nothing after it is encoded. A stop signal
// ends a wait for room in the queue, or for the queue to empty, with Interrupted.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "host/headless/frame_sink.h"

namespace orvane {

class BackgroundSink final : public FrameSink {
  public:
    // `sink` must outlive this. Two or three frames in flight cover the jitter of both sides;
    // more only costs memory.
    explicit BackgroundSink(FrameSink& sink, int queuedFrames = 3);
    // Stops the encoder without waiting for what is queued (the show failed or was left),
    // abandoning the sink's frame in progress.
    ~BackgroundSink() override;
    BackgroundSink(const BackgroundSink&) = delete;
    BackgroundSink& operator=(const BackgroundSink&) = delete;

    void write(const Frame& frame) override;
    void repeat(const Frame& frame) override;
    // Waits for every queued frame, then finishes the sink.
    void finish() override;

  private:
    struct Job {
        int buffer;   // index into buffers_
        bool repeat;  // the same picture as the job before
    };
    void enqueue(const Frame* frame, bool repeat);
    template <class Ready>
    void waitUntil(std::unique_lock<std::mutex>& lock, Ready ready);
    void encodeQueued();
    void stopEncoder();
    void rethrowFailure();

    FrameSink& sink_;
    std::size_t capacity_;
    std::vector<Frame> buffers_;
    int last_ = -1;  // the buffer of the latest write, which a repeat shows again
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;  // the front one is being encoded
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread encoder_;
};

}  // namespace orvane
