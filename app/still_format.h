// The kinds of picture `orvane still` writes, told apart by the --out file's extension.
#pragma once

#include <string>

#include "compositor/vector_still.h"
#include "foundation/layer.h"
#include "host/headless/atomic_file.h"

namespace orvane::app {

enum class StillFormat { png, svg, pdf };

// The name's extension in lower case (".png"); empty when it has none.
std::string lowercaseExtension(const std::string& path);

// ".png", ".svg" or ".pdf" in any case. A name without an extension stays a PNG, as every
// still was before the vector formats. UsageError for any other extension.
StillFormat stillFormatFor(const std::string& path);

// encodeVectorStill written to `file`'s temporary file, for the caller to commit. Unavailable
// when the file system fails; Interrupted when a stop signal arrives first.
void writeVectorStill(const Layer& root, double time, Size size, double scale, VectorFormat format,
                      AtomicFile& file);

}  // namespace orvane::app
