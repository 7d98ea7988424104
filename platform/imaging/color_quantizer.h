// Reduction of a 32-bit image to a palette of at most 256 colours (for GIF).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/imaging/bitmap.h"

namespace qv::platform::imaging::detail {

struct IndexedImage {
  std::vector<uint8_t> Palette;  // R, G, B per entry
  std::vector<uint8_t> Indices;  // one per pixel, rows from the top
  int TransparentIndex = -1;     // entry standing for pixels with alpha below 128, or -1
};

// An image with at most 256 colours (255 when some pixels are transparent) keeps them
// exactly; otherwise a median cut over a 15-bit histogram picks the palette and every pixel
// takes the nearest entry.
IndexedImage Quantize(const Bitmap& bitmap);

}  // namespace qv::platform::imaging::detail
