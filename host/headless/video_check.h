// Whether a video file the encoder says it finished is whole. An encoder on a full disk or
// under a file size limit may report success over a file cut short (an MP4 without its index,
// which no player opens); so its container is walked from the first byte to the last, each
// part's length checked against what follows, before the file replaces anything.
#pragma once

#include <string>

#include "host/headless/frame_sink.h"

namespace orvane {

// Empty when the file at `path` is a whole video of `format`; otherwise what is wrong with it,
// in a few words ("it is empty", "it ends inside its index").
std::string videoFileProblem(const std::string& path, VideoFormat format);

}  // namespace orvane
