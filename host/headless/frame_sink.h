// Where rendered frames go: numbered PNG files in a directory, or a video file encoded by the
// ffmpeg program, which is fed raw frames over a pipe. Every file appears whole or not at all
// (AtomicFile): a PNG when it is written, a video when finish() succeeds and the file is found
// whole. A stop signal seen while writing throws Interrupted, within a fraction of a second
// even when the encoder has stopped reading.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "compositor/frame.h"

namespace orvane {

class FrameSink {
  public:
    virtual ~FrameSink() = default;
    // Frames arrive in order, all of one size.
    virtual void write(const Frame& frame) = 0;
    // The next frame shows exactly what the previous one did (`frame` holds that picture); a
    // sink may reuse what it made of the previous frame rather than encode it again.
    virtual void repeat(const Frame& frame) { write(frame); }
    // Flushes and closes; throws when the output could not be completed.
    virtual void finish() = 0;
    // Called from another thread while write() may be waiting on the output: the sink is being
    // given up, so the wait should end soon (write() then throws).
    virtual void abandon() {}
};

class PngFrameDirectory : public FrameSink {
  public:
    // Frames in the directory, each whole.
    virtual std::int64_t framesWritten() const = 0;
};

// frame-00000.png, frame-00001.png, ... (at least five digits, more when the count needs
// them). Creates the directory. Frames of an earlier render there, beyond the ones this one
// writes, are removed when it ends (finished, failed or interrupted), so the directory holds
// only one show; other files are left alone. Throws InvalidInput when the name cannot be a
// directory, Unavailable when it cannot be created or written.
std::unique_ptr<PngFrameDirectory> pngDirectorySink(const std::string& directory,
                                                    std::int64_t frameCount);

enum class VideoFormat { mp4, webm, gif };

// Starts ffmpeg for a video of width x height pixels at `fps`. Throws Unavailable when
// the ffmpeg program is not installed, and from write() or finish() when ffmpeg fails (the
// line says how it ended) or its file is not whole (video_check.h); nothing is then left at
// `path`, and a file that was there is untouched. Given up, the encoder and any process it
// started are killed.
std::unique_ptr<FrameSink> ffmpegSink(const std::string& path, VideoFormat format, int width,
                                      int height, double fps);

// The ffmpeg program on PATH; empty when there is none.
std::string findFfmpeg();

}  // namespace orvane
