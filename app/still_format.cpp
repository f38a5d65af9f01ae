/*
 * Chooses a still's format from its file name and encodes vector pictures in memory before they
 * reach the caller's AtomicFile.
 */
#include "app/still_format.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/options.h"
#include "host/stop_signal.h"

namespace orvane::app {

std::string lowercaseExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // Taking unsigned char matters: std::tolower is undefined for negative values other than EOF,
    // which a plain char may hold in a non-ASCII name.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

StillFormat stillFormatFor(const std::string& path) {
    const std::string extension = lowercaseExtension(path);
    // A name such as ".svg" has no extension to std::filesystem, so it gives a PNG.
    if (extension.empty() || extension == ".png") return StillFormat::png;
    if (extension == ".svg") return StillFormat::svg;
    if (extension == ".pdf") return StillFormat::pdf;
    throw UsageError("--out '" + path + "' must end in .png, .svg or .pdf");
}

void writeVectorStill(const Layer& root, double time, Size size, double scale, VectorFormat format,
                      AtomicFile& file) {
    const std::vector<unsigned char> bytes = encodeVectorStill(root, time, size, scale, format);
    throwIfStopRequested("writing the picture");
    file.write(bytes);
}

}  // namespace orvane::app
