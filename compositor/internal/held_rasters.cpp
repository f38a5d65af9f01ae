/*
 * Remembers which stored rasters the frame still holds, so that missing() returns only the parts
 * to copy again. During a pass an entry is tested against the boxes recorded since its copy;
 * endPass drops the entries drawn over and sets the rest to count from box 0 of the next record.
 */
#include "compositor/internal/held_rasters.h"

#include <algorithm>

namespace orvane::compositing {

std::vector<PixelRect> HeldRasters::missing(std::uint64_t key, PixelRect area,
                                            const ChangedArea& changes) const {
    std::vector<PixelRect> missing{area};
    for (const Held& h : held_) {
        if (h.key != key || !h.area.overlaps(area) || drawnOver(h, changes)) continue;
        std::vector<PixelRect> rest;
        for (const PixelRect& r : missing)
            r.forEachPartOutside(h.area, [&](const PixelRect& part) { rest.push_back(part); });
        missing = std::move(rest);
        if (missing.empty()) break;
    }
    return missing;
}

void HeldRasters::copied(std::uint64_t key, PixelRect area, const ChangedArea& changes) {
    // What it covers whole is gone from the frame.
    std::erase_if(held_, [&](const Held& h) { return area.contains(h.area); });
    // Counting starts at the record's present end, so boxes already in it, the copy's own
    // included, do not count against the entry.
    held_.push_back({key, area, changes.added().size()});
}

void HeldRasters::endPass(const ChangedArea& changes) {
    std::erase_if(held_, [&](const Held& h) { return drawnOver(h, changes); });
    // New entries go to the back, so the oldest leave first: of 300, the first 44.
    if (held_.size() > capacity) held_.erase(held_.begin(), held_.end() - capacity);
    for (Held& h : held_) h.since = 0;
}

bool HeldRasters::drawnOver(const Held& held, const ChangedArea& changes) {
    const std::vector<PixelRect>& added = changes.added();
    return std::any_of(added.begin() + std::ptrdiff_t(std::min(held.since, added.size())),
                       added.end(), [&](const PixelRect& box) { return box.overlaps(held.area); });
}

}  // namespace orvane::compositing
