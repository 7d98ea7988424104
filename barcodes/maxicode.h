// MaxiCode (ISO/IEC 16023): the symbology's settings. Its encoder comes later; the
// symbology keeps its text and mode and draws no modules yet.
#pragma once

#include <cstdint>

#include "barcodes/barcode_2d.h"

namespace qv::barcode {

class BarcodeMaxiCode : public Barcode2DBaseWithOutUnion {
 public:
  // The image is already in pixels: modules of 1 × 1.
  BarcodeMaxiCode() { pixelWidth_ = pixelHeight_ = 1; }
  int32_t Mode() const { return mode_; }
  void SetMode(int32_t value) { mode_ = value; }

 private:
  int32_t mode_ = 4;
};

}  // namespace qv::barcode
