// The kinds of picture `orvane still` writes, told apart by the --out file's extension.
#pragma once

#include <string>

#include "compositor/vector_still.h"
#include "foundation/layer.h"

namespace orvane::app {

enum class StillFormat { png, svg, pdf };

// ".png", ".svg" or ".pdf" in any case. A name without an extension stays a PNG, as every
// still was before the vector formats. UsageError for any other extension.
StillFormat stillFormatFor(const std::string& path);

// encodeVectorStill written through an AtomicFile: the file appears complete or not at all.
// Unavailable when the file system fails; Interrupted when a stop signal arrives first.
void writeVectorStillAtomically(const Layer& root, double time, Size size, double scale,
                                VectorFormat format, const std::string& path);

}  // namespace orvane::app
