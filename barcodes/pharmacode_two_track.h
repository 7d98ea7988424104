// The two-track pharmacode: a number from 4 to 64,570,080 as bars of three kinds (full,
// upper half, lower half) in bijective base 3; the bars follow the object's height.
#pragma once

#include <string>

#include "barcodes/barcode_2d.h"

namespace qv::barcode {

// The bars of `value` from first to last: '0' full, '1' lower half, '2' upper half. Raises
// BarcodeException outside 4 to 64,570,080.
std::string PharmacodeTwoTrackBars(int64_t value);

class PTTDatabar : public Barcode2DBaseWithUnion {
 public:
  PTTDatabar();
  bool IsScaled() const override { return true; }
  void UpdateFigures(const core::String& text, bool reencode) override;
  void Assign(const Barcode2DBase& source) override;
  // The bars of the last successful encoding; empty after an error.
  const std::string& Bars() const { return base_; }

 private:
  std::string base_;
};

}  // namespace qv::barcode
