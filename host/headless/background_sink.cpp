#include "host/headless/background_sink.h"

#include <algorithm>
#include <chrono>

#include "host/stop_signal.h"

namespace orvane {

BackgroundSink::BackgroundSink(FrameSink& sink, int queuedFrames)
    : sink_(sink), capacity_(std::size_t(std::max(queuedFrames, 1))) {
    // The queued jobs and the latest write's buffer never need more than this many buffers:
    // the newest job always refers to the latest write.
    buffers_.resize(capacity_);
    encoder_ = std::thread([this] { encodeQueued(); });
}

BackgroundSink::~BackgroundSink() {
    // Left before finish(): the frame being encoded may be waiting on an encoder that no
    // longer reads, which must not keep us here.
    if (encoder_.joinable()) sink_.abandon();
    stopEncoder();
}

template <class Ready>
void BackgroundSink::waitUntil(std::unique_lock<std::mutex>& lock, Ready ready) {
    // The stop signal may reach either thread, and a condition variable does not wake on it:
    // look for it between slices.
    while (!changed_.wait_for(lock, std::chrono::milliseconds(20), ready))
        throwIfStopRequested("render");
}

void BackgroundSink::write(const Frame& frame) { enqueue(&frame, false); }

void BackgroundSink::repeat(const Frame& frame) {
    enqueue(last_ < 0 ? &frame : nullptr, last_ >= 0);
}

void BackgroundSink::enqueue(const Frame* frame, bool repeat) {
    std::unique_lock lock(mutex_);
    waitUntil(lock, [&] { return queue_.size() < capacity_ || failure_ || stopping_; });
    rethrowFailure();
    int buffer = last_;
    if (!repeat) {
        // 1. A buffer no queued job refers to: with fewer jobs than buffers there is one.
        std::vector<bool> used(buffers_.size(), false);
        for (const Job& job : queue_) used[std::size_t(job.buffer)] = true;
        buffer = int(std::find(used.begin(), used.end(), false) - used.begin());
        // 2. The copy needs no lock: the encoder only reads buffers of queued jobs.
        lock.unlock();
        buffers_[std::size_t(buffer)] = *frame;
        lock.lock();
        last_ = buffer;
    }
    queue_.push_back({buffer, repeat});
    changed_.notify_all();
}

void BackgroundSink::encodeQueued() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [&] { return !queue_.empty() || stopping_; });
        if (queue_.empty() || failure_) return;  // stopping, and nothing more to do
        const Job job = queue_.front();
        lock.unlock();
        std::exception_ptr failure;
        try {
            const Frame& frame = buffers_[std::size_t(job.buffer)];
            if (job.repeat)
                sink_.repeat(frame);
            else
                sink_.write(frame);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        queue_.pop_front();
        if (failure) {
            failure_ = failure;
            queue_.clear();  // nothing after a failed frame is written
        }
        changed_.notify_all();
        if (failure_) return;
    }
}

void BackgroundSink::finish() {
    {
        std::unique_lock lock(mutex_);
        waitUntil(lock, [&] { return queue_.empty() || failure_; });
        rethrowFailure();
    }
    stopEncoder();
    sink_.finish();
}

void BackgroundSink::stopEncoder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Left with frames queued (an exception on the rendering side): drop all but the one
        // being encoded.
        while (queue_.size() > 1) queue_.pop_back();
    }
    changed_.notify_all();
    if (encoder_.joinable()) encoder_.join();
}

void BackgroundSink::rethrowFailure() {
    if (failure_) std::rethrow_exception(failure_);
}

}  // namespace orvane
