// Helpers shared by the codecs: little/big-endian reads, size checks, growing byte sinks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"
#include "platform/imaging/image_info.h"

namespace qv::platform::imaging::detail {

// Refuses an image of `width` x `height` that breaks the bitmap limits or the caller's
// MaxPixels, or, when `maxPixelsForData` is given, claims more pixels than the data can hold.
// `format` names the format in the message ("PNG").
void CheckDecodeSize(const char* format, int64_t width, int64_t height,
                     const DecodeOptions& options, std::optional<int64_t> maxPixelsForData);

[[noreturn]] void Fail(const char* format, const std::string& what);

// The DIB decoder behind DecodeBmp and DecodePackedDib. `bitsOffset` is the offset of the
// pixel bits inside `block` when a file header gives it; otherwise the bits follow the colour
// table.
Bitmap DecodeDib(const char* format, std::span<const uint8_t> block,
                 std::optional<uint32_t> bitsOffset, const DecodeOptions& options);

// TIFF's signature ("II*\0", "MM\0*" and the BigTIFF forms) and its header reader.
bool HasTiffSignature(std::span<const uint8_t> data);
ImageInfo ReadTiffInfo(std::span<const uint8_t> data, const DecodeOptions& options);

// Pixels per metre of a resolution in dots per inch (rounded); 0 for none.
inline uint32_t DpiToPixelsPerMetre(double dpi) {
  return dpi > 0 && dpi < 1e6 ? uint32_t(dpi / 0.0254 + 0.5) : 0;
}

// Blends a pixel that is not opaque onto white (for formats without alpha).
inline void BlendOnWhite(const uint8_t* bgra, uint8_t* rgbOut) {
  const unsigned a = bgra[3];
  for (int c = 0; c < 3; ++c)
    rgbOut[c] = uint8_t((bgra[2 - c] * a + 255u * (255u - a) + 127u) / 255u);
}

}  // namespace qv::platform::imaging::detail
