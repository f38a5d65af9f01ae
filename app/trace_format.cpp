#include "app/trace_format.h"

#include "app/json.h"
#include "scene/orvane_scene.h"

namespace orvane::app {

std::string sceneLine(const OrvaneScene& scene, std::uint64_t seed) {
    const auto& grainBytes = scene.grainImage ? scene.grainImage->pixels
                                              : std::vector<std::uint8_t>{};
    std::string line = "{\"event\":\"scene\"";
    line += ",\"size\":[" + jsonNumber(scene.size.width) + "," + jsonNumber(scene.size.height) + "]";
    line += ",\"scale\":" + jsonNumber(scene.scale);
    line += ",\"seed\":" + jsonHex(seed);
    line += ",\"cell\":" + jsonNumber(scene.cell);
    line += ",\"cols\":" + jsonInteger(scene.cols);
    line += ",\"rows\":" + jsonInteger(scene.rows);
    line += ",\"origin\":[" + jsonNumber(scene.origin.x) + "," + jsonNumber(scene.origin.y) + "]";
    line += ",\"wholeCols\":[" + jsonInteger(scene.wholeCols.lower) + "," +
            jsonInteger(scene.wholeCols.upper) + "]";
    line += ",\"wholeRows\":[" + jsonInteger(scene.wholeRows.lower) + "," +
            jsonInteger(scene.wholeRows.upper) + "]";
    line += ",\"grainFnv\":" + jsonHex(fnv1a64(grainBytes.data(), grainBytes.size()));
    line += ",\"tiles\":" + jsonInteger(static_cast<std::int64_t>(scene.grain->sublayers().size()));
    line += ",\"rng\":" + jsonHex(scene.rng.state);
    return line + "}";
}

}  // namespace orvane::app
