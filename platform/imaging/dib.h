// Packed device-independent bitmaps: a BITMAPINFO header, its colour table and the bits in
// one block, as a scanner's native transfer hands them over.
#pragma once

#include <cstdint>
#include <span>

#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"

namespace qv::platform::imaging {

// Validates the block before reading it: the header size (12, 40, 52, 56, 64, 108 or 124
// bytes), a non-empty size, the bit depth (1, 4, 8, 16, 24, 32) with its compression (none,
// RLE8, RLE4, bit fields), the colour count, the bit masks, and that the colour table and the
// bits lie inside the block. Throws ImagingException naming the fault.
Bitmap DecodePackedDib(std::span<const uint8_t> block, const DecodeOptions& options = {});

}  // namespace qv::platform::imaging
