// A frame as the bytes of a PNG file, made in memory so a caller can write them where and
// when it likes (again, for a frame that repeats; on another thread).
//
// The decoded pixels are those Cairo's PNG writer gives: an opaque frame as 8-bit RGB, any
// other as 8-bit RGBA un-premultiplied with rounding ((c * 255 + a / 2) / a). Only the
// compression differs. Measured on a 1920 x 1080 show frame (grain over flat inks):
// Cairo's writer (zlib level 6, libpng's adaptive filters) 664 ms; level 1 with the adaptive
// filters 116 ms; level 1 with the "up" filter alone about half that (png_encoding.cpp).
#pragma once

#include <vector>

#include "compositor/frame.h"

namespace orvane {

// InvalidInput for an empty frame; std::bad_alloc when memory runs out.
std::vector<unsigned char> encodePng(const Frame& frame);

}  // namespace orvane
