// The two-track pharmacode's encoding and bars.
#include "barcodes/pharmacode_two_track.h"

#include "barcodes/linear_encoder.h"
#include "core/strings.h"

namespace qv::barcode {

// Turns a number into two-track bars and lays them out as rectangles. PharmacodeTwoTrackBars
// checks the range and yields one digit per bar. UpdateFigures keeps that string in base_, so a
// call without reencode rebuilds only the rectangles, from the current height_. A failed encoding
// empties base_ and leaves an error text.
std::string PharmacodeTwoTrackBars(int64_t value) {
  if (value < 4 || value > 64570080)
    throw BarcodeException(u"Must be digital from 4 to 64,570,080");
  std::string bars;
  while (value != 0) {
    const int64_t r = value % 3;
    bars.insert(bars.begin(), static_cast<char>('0' + r));
    // Remainder 0 stands for the digit 3, so 3 is taken off: 12 gives '0', then (12 - 3) / 3 = 3
    // gives '0' again, ending at "00".
    value = (value - (r == 0 ? 3 : r)) / 3;
  }
  return bars;
}

PTTDatabar::PTTDatabar() {
  pixelWidth_ = pixelHeight_ = 1;
  quietZone_ = 0;
  height_ = 0;
  SetText(u"12345678");
}

void PTTDatabar::UpdateFigures(const core::String& text, bool reencode) {
  ClearFigures();
  if (reencode) {
    try {
      // A text that is no number counts as 0.
      int64_t value = 0;
      if (!core::TryStrToInt64(text, value)) value = 0;
      base_ = PharmacodeTwoTrackBars(value);
    } catch (const core::Exception& e) {
      SetErrorText(e.Message());
      base_.clear();
    }
  }
  if (base_.empty()) {
    if (ErrorText().empty()) SetErrorText(u"base = nil");
    return;
  }
  SetErrorText(u"");
  // Bars are 4 wide with gaps of 4 and none after the last: two bars take 12.
  width_ = 8 * static_cast<int32_t>(base_.size()) - 4;
  // An odd height grows by one so that both halves are equal.
  if (height_ % 2 != 0) ++height_;
  const int32_t half = height_ / 2;
  for (size_t i = 0; i < base_.size(); ++i) {
    const auto x = static_cast<int32_t>(8 * i);
    if (base_[i] == '0')
      FVectorPrimitivesAdd(x, 0, height_, 4);
    else if (base_[i] == '1')
      FVectorPrimitivesAdd(x, half, half, 4);
    else
      FVectorPrimitivesAdd(x, 0, half, 4);
  }
}

void PTTDatabar::Assign(const Barcode2DBase& source) {
  Barcode2DBase::Assign(source);
  const auto* s = dynamic_cast<const PTTDatabar*>(&source);
  if (!s) return;
  height_ = s->height_;
  quietZone_ = s->quietZone_;
}

}  // namespace qv::barcode
