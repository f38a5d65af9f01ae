#include "compositor/compositor.h"

namespace orvane {

struct Compositor::Impl {};

Compositor::Compositor(int widthPixels, int heightPixels, double scale)
    : frame_(widthPixels, heightPixels), scale_(scale) {}

Compositor::~Compositor() = default;

void Compositor::render(const Layer&, double, std::optional<PixelRect>) {}

}  // namespace orvane
