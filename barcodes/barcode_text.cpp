// The barcode text settings pair, its opposite-sides rule and its published properties.
#include "barcodes/barcode_text.h"

#include <cmath>

#include "platform/components/type_info.h"

namespace qv::barcode {

namespace {
namespace pc = platform::components;
}  // namespace

// The names stand in the order of the enumerators, btpTop (0) first.
const pc::EnumInfo& BarTextPosInfo() {
  static const pc::EnumInfo info{u"TrpBarTextPos", {u"btpTop", u"btpBottom"}};
  return info;
}

// The side is set in the initialiser and not through SetBarTextPos: the owner is still being
// constructed here, and its SideChanged would reach a pair that is not ready.
TextSettings::TextSettings(BarcodeText* owner, float points, BarTextPos pos)
    : owner_(owner), pos_(pos) {
  font_.SetName(u"Arial");
  font_.SetSize(static_cast<int32_t>(points));
}

const pc::ClassInfo& TextSettings::StaticClassInfo() {
  using T = TextSettings;
  static const pc::ClassInfo info(
      u"TrpTextSettings", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<T>()
          .Object(u"Font", [](T& s) -> pc::Persistent* { return &s.Font(); })
          .Holds(&platform::fonts::Font::StaticClassInfo)
          .Enumeration(u"BarTextPos", BarTextPosInfo(), &T::GetBarTextPos, &T::SetBarTextPos)
          .Take());
  return info;
}

void TextSettings::SetBarTextPos(BarTextPos value) {
  // Stored before the owner is told, because SideChanged reads pos_ to work out the opposite.
  // Without an owner the side changes alone.
  pos_ = value;
  if (owner_) owner_->SideChanged(*this);
}

void TextSettings::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const TextSettings*>(&source);
  if (!s) return Persistent::Assign(source);
  font_.Assign(s->font_);
  // Written directly, so the owner hears nothing and BarcodeText::Assign can copy the two sides
  // one after the other as they are.
  pos_ = s->pos_;
}

BarcodeText::BarcodeText()
    : main_(this, 9, BarTextPos::btpBottom), sup_(this, 7, BarTextPos::btpTop) {}

const pc::ClassInfo& BarcodeText::StaticClassInfo() {
  using T = BarcodeText;
  static const pc::ClassInfo info(
      u"TrpBarcodeText", &pc::Persistent::StaticClassInfo(),
      pc::PropertyTable<T>()
          .Object(u"TextSettings", [](T& t) -> pc::Persistent* { return &t.GetTextSettings(); })
          .Holds(&TextSettings::StaticClassInfo)
          .Object(u"SupSettings", [](T& t) -> pc::Persistent* { return &t.SupSettings(); })
          .Holds(&TextSettings::StaticClassInfo)
          .Take());
  return info;
}

void BarcodeText::Assign(const pc::Persistent& source) {
  const auto* s = dynamic_cast<const BarcodeText*>(&source);
  if (!s) return Persistent::Assign(source);
  main_.Assign(s->main_);
  sup_.Assign(s->sup_);
}

// Setting the main text to btpTop arrives here and sends btpBottom to the supplement, whose setter
// calls back at once; locked_ ends that second call. Without it the two would call each other
// without end.
void BarcodeText::SideChanged(const TextSettings& changed) {
  if (locked_) return;
  TextSettings& other = &changed == &main_ ? sup_ : main_;
  locked_ = true;
  other.SetBarTextPos(changed.pos_ == BarTextPos::btpTop ? BarTextPos::btpBottom
                                                         : BarTextPos::btpTop);
  locked_ = false;
}

// The sign of the size is dropped. 9 points give 12 pixels; 7 points give 9.33, so 9.
int32_t FontPixelHeight(const platform::fonts::FontDescription& font) {
  // Points at 96 per inch, rounded as a font height is (halves away from zero).
  return static_cast<int32_t>(std::lround(std::fabs(font.SizeInPoints) * 96.0 / 72.0));
}

}  // namespace qv::barcode
