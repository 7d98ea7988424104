// GS1 DataBar Expanded and Expanded Stacked (ISO/IEC 24724): the symbologies' settings.
// Their encoder comes later; the bars follow the object's height, and nothing is drawn
// yet.
#pragma once

#include <cstdint>

#include "barcodes/barcode_2d.h"

namespace qv::barcode {

class GS1Databar : public Barcode2DBaseWithUnion {
 public:
  GS1Databar() {
    pixelWidth_ = pixelHeight_ = 1;
    SetText(u"(01)12345678901234");
  }
  bool IsScaled() const override { return true; }
};

class GS1DatabarE : public GS1Databar {};

class GS1DatabarES : public GS1Databar {
 public:
  // Segment pairs per row.
  int32_t Columns() const { return columns_; }
  void SetColumns(int32_t value) { columns_ = value; }

 private:
  int32_t columns_ = 2;
};

}  // namespace qv::barcode
