// Image XObjects made from bitmaps.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "pdf/writers/imagepdf/objects.h"
#include "platform/imaging/bitmap.h"

namespace qv::pdf {

// An image XObject: "Type" /XObject, "Subtype" /Image, "ColorSpace" /DeviceRGB, "Width",
// "Height", "BitsPerComponent" 8, and the samples red, green, blue per pixel from the top
// row, compressed with the document's filter (Flate by default) when written. Alpha is
// dropped.
class PdfImage : public PdfXObject {
 public:
  // Made outside the cross-reference table when `dontAddToFXref` (as AddXObject needs).
  static Ref<PdfImage> Create(PdfDocument* doc, const platform::imaging::Bitmap& picture,
                              bool dontAddToFXref);
  explicit PdfImage(PdfDocument* doc) : PdfXObject(doc) {}

  // A JPEG file copied unchanged ("DCTDecode"). Without a readable frame header the
  // stream stays without "Type", and registering it fails.
  static Ref<PdfImage> CreateJpegDirect(PdfDocument* doc, std::span<const uint8_t> jpeg,
                                        bool dontAddToFXref);

  int32_t PixelWidth() const { return pixelWidth_; }
  int32_t PixelHeight() const { return pixelHeight_; }
  // The fingerprint of the bitmap it was made from; all zero when not computed.
  const std::array<uint32_t, 4>& Hash() const { return hash_; }
  void SetHash(const std::array<uint32_t, 4>& hash) { hash_ = hash; }

 private:
  int32_t pixelWidth_ = 0;
  int32_t pixelHeight_ = 0;
  std::array<uint32_t, 4> hash_{};
};

// CRC-32C (Castagnoli) of the bytes, continued from `crc`.
uint32_t PdfCrc32c(uint32_t crc, const void* data, size_t size);
// The fingerprint of a bitmap: four words over its rows from the top.
std::array<uint32_t, 4> PdfBitmapFingerprint(const platform::imaging::Bitmap& bitmap);

}  // namespace qv::pdf
