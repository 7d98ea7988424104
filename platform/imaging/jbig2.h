// JBIG2 decoding of embedded streams (the form PDF holds: page data and optional global
// segments, without file headers): generic, refinement, text, symbol dictionary, pattern
// and halftone segments, immediate and intermediate, arithmetic, Huffman and MMR coded.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/imaging/image_codecs.h"

namespace qv::platform::imaging {

// A page bitmap: one bit per pixel, most significant bit first, rows of Stride bytes;
// a set bit is black.
struct Jbig2Page {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Stride = 0;
  std::vector<uint8_t> Data;
};

// Decodes the first page of the data, with the global segments (may be empty) read
// first. A region or dictionary that cannot be decoded is left out and the rest of the
// page is drawn. The decoder's memory is capped (8 bytes for every pixel MaxPixels allows,
// at least 64 MiB and at most the document's memory budget), so a page or region claiming
// a huge size fails instead of allocating; data without a page, or whose page information
// is malformed or too large, throws ImagingException.
Jbig2Page DecodeJbig2(std::span<const uint8_t> data, std::span<const uint8_t> globals,
                      const DecodeOptions& options = {});

}  // namespace qv::platform::imaging
