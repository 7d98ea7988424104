// Aztec (ISO/IEC 24778): the symbology's settings. Its encoder comes later; the symbology
// keeps its text and settings and draws no modules yet.
#pragma once

#include <cstdint>

#include "barcodes/barcode_2d.h"

namespace qv::barcode {

class BarcodeAztec : public Barcode2DBaseWithUnion {
 public:
  BarcodeAztec() { pixelWidth_ = pixelHeight_ = 4; }
  int32_t MinECCPercent() const { return minECCPercent_; }
  void SetMinECCPercent(int32_t value) { minECCPercent_ = value; }
  int32_t PixelSize() const { return pixelWidth_; }
  void SetPixelSize(int32_t value) { pixelWidth_ = pixelHeight_ = value; }

 private:
  int32_t minECCPercent_ = 33;
};

}  // namespace qv::barcode
