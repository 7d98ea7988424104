// JBIG2 decoding of embedded streams (the form PDF holds: page data and optional global
// segments, without file headers) through jbig2dec.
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
// first. The decoder's memory is capped (64 bytes for every pixel MaxPixels allows, at
// least 64 MiB and at most the document's memory budget), so a page or region claiming a
// huge size fails instead of allocating; malformed data and data without a page throw
// ImagingException.
Jbig2Page DecodeJbig2(std::span<const uint8_t> data, std::span<const uint8_t> globals,
                      const DecodeOptions& options = {});

}  // namespace qv::platform::imaging
