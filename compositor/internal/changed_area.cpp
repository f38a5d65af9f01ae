#include "compositor/internal/changed_area.h"

#include <algorithm>
#include <cstring>

#include "compositor/internal/row_prefetch.h"

namespace orvane::compositing {

void ChangedArea::beginRegion(PixelRect region) {
    region_ = region;
    regionBoxes_.clear();
}

void ChangedArea::add(PixelRect box) {
    box = box.intersected(region_);
    if (box.empty()) return;
    added_.push_back(box);
    // A few boxes a region: one inside another is dropped.
    for (const PixelRect& other : regionBoxes_)
        if (other.contains(box)) return;
    std::erase_if(regionBoxes_, [&](const PixelRect& other) { return box.contains(other); });
    regionBoxes_.push_back(box);
}

void ChangedArea::endRegion() {
    boxes_.insert(boxes_.end(), regionBoxes_.begin(), regionBoxes_.end());
    regionBoxes_.clear();
}

namespace {

// Floor division for the tile grid, which starts at device pixel 0.
int tileOf(int v) {
    constexpr int t = ChangedArea::tileSize;
    return v >= 0 ? v / t : -((-v + t - 1) / t);
}

}  // namespace

ChangedRowWriter::ChangedRowWriter(Frame& frame, PixelRect area, ChangedArea* changes)
    : frame_(frame),
      area_(area.intersected({0, 0, frame.width(), frame.height()})),
      changes_(changes),
      firstTile_(tileOf(area_.x)),
      changedInBand_(area_.empty() ? 0 : std::size_t(tileOf(area_.right() - 1) - firstTile_ + 1)),
      bandStart_(area_.y),
      lastRow_(area_.y - 1) {}

ChangedRowWriter::~ChangedRowWriter() {
    if (lastRow_ >= bandStart_) endBand(lastRow_ + 1);
    if (changes_)
        for (const PixelRect& box : open_) changes_->add(box);
}

namespace {

// Whether any of the pixels differ. Every pixel is read, with no early exit, so that the loop
// for a whole tile is a few vector instructions.
template <int count>
[[gnu::always_inline]] inline bool differ(const std::uint32_t* a, const std::uint32_t* b) {
    std::uint32_t difference = 0;
    for (int i = 0; i < count; ++i) difference |= a[i] ^ b[i];
    return difference != 0;
}

bool differ(const std::uint32_t* a, const std::uint32_t* b, int count) {
    std::uint32_t difference = 0;
    for (int i = 0; i < count; ++i) difference |= a[i] ^ b[i];
    return difference != 0;
}

}  // namespace

std::uint32_t* ChangedRowWriter::beginRow(int y) {
    if (tileOf(y) != tileOf(bandStart_) && lastRow_ >= bandStart_) endBand(lastRow_ + 1);
    if (tileOf(y) != tileOf(bandStart_)) bandStart_ = y;
    lastRow_ = y;
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(frame_.data()) +
                                            std::ptrdiff_t{y} * frame_.strideBytes()) +
           area_.x;
}

void ChangedRowWriter::write(int y, const std::uint32_t* pixels) {
    if (y < area_.y || y >= area_.bottom()) return;
    std::uint32_t* row = beginRow(y);
    constexpr int t = ChangedArea::tileSize;
    const int width = area_.width;
    if (y + prefetchRows < area_.bottom())
        prefetchBytes(reinterpret_cast<const char*>(row) + prefetchRows * frame_.strideBytes(),
                      std::ptrdiff_t{width} * 4);
    // The first tile may start inside its tile, the last end inside its; the rest are whole.
    int x = 0, end = std::min(width, (firstTile_ + 1) * t - area_.x);
    for (std::uint8_t* changed = changedInBand_.data(); x < width; ++changed) {
        const int count = end - x;
        if (count == t ? differ<t>(row + x, pixels + x) : differ(row + x, pixels + x, count)) {
            std::memcpy(row + x, pixels + x, std::size_t(count) * 4);
            *changed = 1;
        }
        x = end;
        end = std::min(width, end + t);
    }
}

void ChangedRowWriter::write(int y, const std::uint32_t* pixels,
                             std::span<const std::pair<int, int>> spans) {
    if (y < area_.y || y >= area_.bottom()) return;
    std::uint32_t* row = beginRow(y);
    constexpr int t = ChangedArea::tileSize;
    // The swept bands move little from row to row: the same spans of the row after next are
    // most of what it will read.
    const bool ahead = y + prefetchRows < area_.bottom();
    for (auto [x0, x1] : spans) {
        x0 = std::max(x0, area_.x) - area_.x;
        x1 = std::min(x1, area_.right()) - area_.x;
        if (ahead)
            prefetchBytes(
                reinterpret_cast<const char*>(row + x0) + prefetchRows * frame_.strideBytes(),
                std::ptrdiff_t{x1 - x0} * 4);
        // Piece by piece within the tiles the span crosses.
        while (x0 < x1) {
            const int tile = tileOf(area_.x + x0);
            const int end = std::min(x1, (tile + 1) * t - area_.x);
            if (differ(row + x0, pixels + x0, end - x0)) {
                std::memcpy(row + x0, pixels + x0, std::size_t(end - x0) * 4);
                changedInBand_[std::size_t(tile - firstTile_)] = 1;
            }
            x0 = end;
        }
    }
}

void ChangedRowWriter::endBand(int end) {
    std::vector<PixelRect> runs;
    for (std::size_t i = 0; i < changedInBand_.size();) {
        if (!changedInBand_[i]) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < changedInBand_.size() && changedInBand_[i]) changedInBand_[i++] = 0;
        const int x0 = std::max(area_.x, (firstTile_ + int(start)) * ChangedArea::tileSize);
        const int x1 = std::min(area_.right(), (firstTile_ + int(i)) * ChangedArea::tileSize);
        runs.push_back(PixelRect::fromEdges(x0, bandStart_, x1, end));
    }
    // A box of the band above grows down into a run at the same columns; the others are done.
    for (const PixelRect& open : open_) {
        auto same = std::find_if(runs.begin(), runs.end(), [&](const PixelRect& r) {
            return r.x == open.x && r.width == open.width && r.y == open.bottom();
        });
        if (same != runs.end()) {
            same->height = same->bottom() - open.y;
            same->y = open.y;
        } else if (changes_) {
            changes_->add(open);
        }
    }
    open_ = std::move(runs);
    bandStart_ = end;
}

}  // namespace orvane::compositing
