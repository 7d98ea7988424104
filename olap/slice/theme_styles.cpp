// Theme styles of the slice's outputs.
#include "olap/slice/theme_styles.h"

#include "platform/components/object.h"
#include "platform/storage/xml_items.h"

namespace qv::olap {

namespace {
// Keeps theme settings and reports a change only when a value really differs. Single setters go
// through one compare-and-store helper, while merging and loading first build a complete scratch
// style and hand it to Assign, which compares, copies and notifies once. Saving leaves out unset
// parts, and loading turns their absence back into the unset values. The list of styles starts
// with default colours and copies style by style.
template <typename T>
bool Store(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}
}  // namespace

void CustomThemeStyle::SetFillColor(int32_t value) {
  if (Store(fillColor_, value)) Changed();
}
void CustomThemeStyle::SetTextColor(int32_t value) {
  if (Store(textColor_, value)) Changed();
}
void CustomThemeStyle::SetGradientColor(int32_t value) {
  if (Store(gradientColor_, value)) Changed();
}
void CustomThemeStyle::SetGradientDirection(int32_t value) {
  if (Store(gradientDirection_, value)) Changed();
}
void CustomThemeStyle::SetFont(const ThemeFont& font) {
  if (Store(font_, font)) Changed();
}

// OnChange takes no part: two styles with different handlers can be equal.
bool CustomThemeStyle::operator==(const CustomThemeStyle& o) const {
  return fillColor_ == o.fillColor_ && textColor_ == o.textColor_ &&
         gradientColor_ == o.gradientColor_ && gradientDirection_ == o.gradientDirection_ &&
         font_ == o.font_;
}

// The handler is not copied, so this style keeps its own. It runs after the last field is stored
// and therefore sees the finished style.
void CustomThemeStyle::Assign(const CustomThemeStyle& source) {
  if (*this == source) return;
  fillColor_ = source.fillColor_;
  textColor_ = source.textColor_;
  gradientColor_ = source.gradientColor_;
  gradientDirection_ = source.gradientDirection_;
  font_ = source.font_;
  Changed();
}

void CustomThemeStyle::MergeWith(const CustomThemeStyle& other) {
  CustomThemeStyle merged = *this;
  // The scratch copy must not carry the handler; the notification comes from Assign on this style.
  merged.OnChange = nullptr;
  if (other.fillColor_ != kColorNone) merged.fillColor_ = other.fillColor_;
  if (other.textColor_ != kColorNone) merged.textColor_ = other.textColor_;
  // Direction and colour travel as a pair, so a gradient colour without a direction in the other
  // style is ignored.
  if (other.gradientDirection_ != 0) {
    merged.gradientDirection_ = other.gradientDirection_;
    merged.gradientColor_ = other.gradientColor_;
  }
  // The font is replaced whole, size and flags included, even where the other font leaves its size
  // at 0.
  if (!other.font_.Name.empty()) merged.font_ = other.font_;
  Assign(merged);
}

void CustomThemeStyle::SaveToXML(platform::storage::XMLItem& item) const {
  if (fillColor_ != kColorNone) item.SetPropAsInteger(u"FillColor", fillColor_);
  if (textColor_ != kColorNone) item.SetPropAsInteger(u"TextColor", textColor_);
  if (gradientDirection_ != 0) {
    item.SetPropAsInteger(u"GradientDirection", gradientDirection_);
    item.SetPropAsInteger(u"GradientColor", gradientColor_);
  }
  if (!font_.Name.empty()) {
    item.SetProp(u"FontName", font_.Name);
    item.SetPropAsInteger(u"FontSize", font_.Size);
    // One bit per flag: bold and underline give 1 | 4 = 5.
    item.SetPropAsInteger(u"FontStyle", (font_.Bold ? 1 : 0) | (font_.Italic ? 2 : 0) |
                                            (font_.Underline ? 4 : 0) | (font_.StrikeOut ? 8 : 0));
  }
}

void CustomThemeStyle::LoadFromXML(const platform::storage::XMLItem& item) {
  // Starts from an unset style, so attributes missing from the item reset this style's settings
  // instead of keeping them.
  CustomThemeStyle read;
  const auto color = [&item](const char16_t* name) {
    // Existence is tested because 0 is a real colour, black, and must stay distinct from none.
    return item.PropExists(name) ? item.GetPropAsInteger(name) : kColorNone;
  };
  read.fillColor_ = color(u"FillColor");
  read.textColor_ = color(u"TextColor");
  read.gradientColor_ = color(u"GradientColor");
  const int32_t direction = item.GetPropAsInteger(u"GradientDirection");
  // A direction outside 0 to 13, such as 14, becomes 0, no gradient.
  read.gradientDirection_ = direction >= 0 && direction <= 13 ? direction : 0;
  read.font_.Name = item.GetProp(u"FontName");
  if (!read.font_.Name.empty()) {
    read.font_.Size = item.GetPropAsInteger(u"FontSize");
    const int32_t style = item.GetPropAsInteger(u"FontStyle");
    read.font_.Bold = (style & 1) != 0;
    read.font_.Italic = (style & 2) != 0;
    read.font_.Underline = (style & 4) != 0;
    read.font_.StrikeOut = (style & 8) != 0;
  }
  Assign(read);
}

CustomThemeStyles::CustomThemeStyles() : styles_(kSliceGridStyleCount) {
  // Fill colours of the grid: light grays for its frame and headers, white for the data,
  // tints for the selection, the active fields and the measures.
  static const int32_t kFill[kSliceGridStyleCount] = {
      0xF0F0F0, 0xF0F0F0, 0xE8E8E8, 0xD8C0A0, 0xFFFFFF, 0xFFFFFF, 0xF0DCC8,
      0xF0F0F0, 0xF8E8D8, 0xF0F0F0, 0xE0F0E0, 0xF4F4F4, 0xFFFFFF};
  // kFill follows the order of SliceGridStyle. Index 3, HeaderCellsSelected, gets 0xD8C0A0, which
  // with blue in the high byte is a light blue (red A0, green C0, blue D8).
  for (int32_t i = 0; i < kSliceGridStyleCount; ++i) {
    styles_[static_cast<size_t>(i)].SetFillColor(kFill[i]);
    styles_[static_cast<size_t>(i)].SetTextColor(0);
  }
}

CustomThemeStyle& CustomThemeStyles::Style(int32_t index) {
  if (index < 0 || index >= Count())
    platform::components::ThrowListError(platform::components::kListIndexError, index);
  return styles_[static_cast<size_t>(index)];
}

void CustomThemeStyles::Assign(const CustomThemeStyles& source) {
  if (&source == this) return;
  styles_.resize(source.styles_.size());
  // Going through each style's Assign keeps the target's handlers and notifies just for the styles
  // that differ.
  for (size_t i = 0; i < styles_.size(); ++i) styles_[i].Assign(source.styles_[i]);
}

}  // namespace qv::olap
