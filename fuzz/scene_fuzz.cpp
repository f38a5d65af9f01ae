// libFuzzer target: a scene built from arbitrary bytes (seed, a small size and scale) and
// ticked at arbitrary times - NaN, infinities, times running backwards, jumps of any size -
// each tick presented through the presenter and the compositor as a host would. Whatever
// the times, nothing may crash, overflow a conversion or leak.
//
// Input: 8 bytes of seed, 2 bytes of width, 2 of height and 1 of scale, then 8-byte doubles,
// one tick each (at most 64).
#include <cstdint>
#include <cstring>

#include "foundation/error.h"
#include "host/presenter.h"
#include "scene/orvane_scene.h"

namespace {

template <class T>
bool take(const std::uint8_t*& data, std::size_t& size, T& out) {
    if (size < sizeof(T)) return false;
    std::memcpy(&out, data, sizeof(T));
    data += sizeof(T);
    size -= sizeof(T);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvane;
    std::uint64_t seed = 0;
    std::uint16_t width = 0, height = 0;
    std::uint8_t scaleByte = 0;
    if (!take(data, size, seed) || !take(data, size, width) || !take(data, size, height) ||
        !take(data, size, scaleByte))
        return 0;
    // Small frames, so a run stays fast: 1 to 160 points a side, scale 0.25 to 4.
    const Size points{1.0 + width % 160, 1.0 + height % 160};
    const double scale = 0.25 + (scaleByte % 16) * 0.25;

    OrvaneScene scene(points, scale, seed);
    Presenter presenter;
    double time = 0;
    for (int ticks = 0; ticks < 64 && take(data, size, time); ++ticks) {
        scene.tick(time);
        try {
            presenter.update(*scene.root(), points, scene.scale(), time);
        } catch (const InvalidInput&) {
            // A frame size the presenter refuses is the host's to avoid, not a fault.
        }
        scene.root()->removeFinishedAnimations(time);
    }
    return 0;
}
