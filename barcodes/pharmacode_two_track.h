// The two-track pharmacode: the symbology's settings. Its encoder comes later; the bars
// follow the object's height, and nothing is drawn yet.
#pragma once

#include "barcodes/barcode_2d.h"

namespace qv::barcode {

class PTTDatabar : public Barcode2DBaseWithUnion {
 public:
  PTTDatabar() { pixelWidth_ = pixelHeight_ = 1; }
  bool IsScaled() const override { return true; }
};

}  // namespace qv::barcode
