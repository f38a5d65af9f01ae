/*
 * Picks an index by weight in two passes: sum the positive weights, then walk them with a scaled
 * random number.
 */
#include "foundation/random.h"

namespace orvane {

std::optional<std::size_t> SplitMix64::weighted(std::span<const double> weights) {
    if (weights.empty()) return std::nullopt;
    double total = 0.0;
    for (double w : weights)
        if (w > 0) total += w;
    if (total <= 0) return std::nullopt;
    double r = total * unit();
    std::optional<std::size_t> lastPositive;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        double w = weights[i];
        // Written negated so that NaN is skipped, just as the sum skips it.
        if (!(w > 0)) continue;
        if (r < w) return i;
        r -= w;
        lastPositive = i;
    }
    // Only rounding gets here.
    return lastPositive;
}

}  // namespace orvane
