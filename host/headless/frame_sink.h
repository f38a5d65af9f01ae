// Where rendered frames go: numbered PNG files in a directory, or a video file encoded by the
// ffmpeg program, which is fed raw frames over a pipe. Every file appears whole or not at all
// (AtomicFile): a PNG when it is written, a video when finish() succeeds. A stop signal seen
// while writing throws Interrupted.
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
};

// frame-00000.png, frame-00001.png, ... (at least five digits, more when the count needs
// them). Creates the directory. Throws Unavailable when it cannot be created or written.
std::unique_ptr<FrameSink> pngDirectorySink(const std::string& directory, std::int64_t frameCount);

enum class VideoFormat { mp4, webm, gif };

// Starts ffmpeg for a video of width x height pixels at `fps`. Throws Unavailable when
// the ffmpeg program is not installed, and from write() or finish() when ffmpeg fails (the
// line says how it ended); nothing is then left at `path`.
std::unique_ptr<FrameSink> ffmpegSink(const std::string& path, VideoFormat format, int width,
                                      int height, double fps);

// The ffmpeg program on PATH; empty when there is none.
std::string findFfmpeg();

}  // namespace orvane
