// The barcode text settings pair and its opposite-sides rule.
#include "barcodes/barcode_text.h"

#include <cmath>

namespace qv::barcode {

void TextSettings::SetBarTextPos(BarTextPos value) {
  pos_ = value;
  if (owner_) owner_->SideChanged(*this);
}

void TextSettings::Assign(const TextSettings& source) {
  font_ = source.font_;
  pos_ = source.pos_;
}

BarcodeText::BarcodeText()
    : main_(this, {u"Arial", 9}, BarTextPos::btpBottom),
      sup_(this, {u"Arial", 7}, BarTextPos::btpTop) {}

void BarcodeText::Assign(const BarcodeText& source) {
  main_.Assign(source.main_);
  sup_.Assign(source.sup_);
}

void BarcodeText::SideChanged(const TextSettings& changed) {
  if (locked_) return;
  TextSettings& other = &changed == &main_ ? sup_ : main_;
  locked_ = true;
  other.SetBarTextPos(changed.pos_ == BarTextPos::btpTop ? BarTextPos::btpBottom
                                                         : BarTextPos::btpTop);
  locked_ = false;
}

int32_t FontPixelHeight(const platform::fonts::FontDescription& font) {
  // Points at 96 per inch, rounded as a font height is (halves away from zero).
  return static_cast<int32_t>(std::lround(std::fabs(font.SizeInPoints) * 96.0 / 72.0));
}

}  // namespace qv::barcode
