/*
 * Picks a still's format from its file name and writes the vector kinds: the picture is encoded in
 * memory first, then handed whole to the atomic writer.
 */
#include "app/still_format.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/options.h"
#include "host/headless/atomic_file.h"
#include "host/stop_signal.h"

namespace orvane::app {

StillFormat stillFormatFor(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // Taking unsigned char matters: std::tolower is undefined for negative char values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension.empty() || extension == ".png") return StillFormat::png;
    if (extension == ".svg") return StillFormat::svg;
    if (extension == ".pdf") return StillFormat::pdf;
    throw UsageError("--out '" + path + "' must end in .png, .svg or .pdf");
}

void writeVectorStillAtomically(const Layer& root, double time, Size size, double scale,
                                VectorFormat format, const std::string& path) {
    const std::vector<unsigned char> bytes = encodeVectorStill(root, time, size, scale, format);
    // Encoding does not look at the stop signal here, so one that came meanwhile is caught before
    // the file is begun.
    throwIfStopRequested("writing the picture");
    writeTextFileAtomically(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace orvane::app
