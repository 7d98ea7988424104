// A theme style of the slice's outputs as plain data: fill colour, text colour, font and
// gradient, each optional, with copying, merging and an XML form.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/strings.h"

namespace qv::platform::storage {
class XMLItem;
}

namespace qv::olap {

// A colour as 0x00BBGGRR; kColorNone for none.
constexpr int32_t kColorNone = 0x1FFFFFFF;

struct ThemeFont {
  core::String Name;
  // Points; 0 for unset.
  int32_t Size = 0;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  bool operator==(const ThemeFont&) const = default;
};

class CustomThemeStyle {
 public:
  int32_t FillColor() const { return fillColor_; }
  void SetFillColor(int32_t value);
  int32_t TextColor() const { return textColor_; }
  void SetTextColor(int32_t value);
  int32_t GradientColor() const { return gradientColor_; }
  void SetGradientColor(int32_t value);
  // 0 for none, else one of the painter's directions (1..13).
  int32_t GradientDirection() const { return gradientDirection_; }
  void SetGradientDirection(int32_t value);
  // Unset while its name is empty.
  const ThemeFont& Font() const { return font_; }
  void SetFont(const ThemeFont& font);
  bool HasFill() const { return fillColor_ != kColorNone || gradientDirection_ != 0; }

  // Copies every setting (a change when anything differs).
  void Assign(const CustomThemeStyle& source);
  // Takes over what the other style sets, keeping the rest.
  void MergeWith(const CustomThemeStyle& other);
  bool operator==(const CustomThemeStyle& other) const;

  // Attributes of the element, only those set.
  void SaveToXML(platform::storage::XMLItem& item) const;
  void LoadFromXML(const platform::storage::XMLItem& item);

  std::function<void()> OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange();
  }
  int32_t fillColor_ = kColorNone;
  int32_t textColor_ = kColorNone;
  int32_t gradientColor_ = kColorNone;
  int32_t gradientDirection_ = 0;
  ThemeFont font_;
};

// The slice grid's styles by the indexes the outputs pick them with.
enum class SliceGridStyle : uint8_t {
  CaptionArea,
  HeaderArea,
  HeaderCells,
  HeaderCellsSelected,
  DataArea,
  DataCells,
  DataCellsSelected,
  StatusArea,
  ActiveDimension,
  InactiveDimension,
  Measure,
  DataCellsTotals,
  FieldsItem,
};
inline constexpr int32_t kSliceGridStyleCount = 13;

// The slice grid's list of theme styles, one per SliceGridStyle, made with the grid's
// default colours (fonts unset: the grid's own font).
class CustomThemeStyles {
 public:
  CustomThemeStyles();
  int32_t Count() const { return static_cast<int32_t>(styles_.size()); }
  CustomThemeStyle& Style(SliceGridStyle index) { return styles_[static_cast<size_t>(index)]; }
  const CustomThemeStyle& Style(SliceGridStyle index) const {
    return styles_[static_cast<size_t>(index)];
  }
  // Raises the list index error outside 0 to Count - 1.
  CustomThemeStyle& Style(int32_t index);
  void Assign(const CustomThemeStyles& source);

 private:
  std::vector<CustomThemeStyle> styles_;
};

}  // namespace qv::olap
