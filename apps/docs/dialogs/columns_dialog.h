// The Columns dialog's logic, without Qt: the presets (one, two, three, a narrow left or
// right column), the number of columns, equal widths, each column's width and the spacing
// after it (redistributed within the page as the user types), the line between the
// columns and what it applies to; blank where the selected sections differ. OK hands back
// the columns only when the user changed them, and the line only when it was changed.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "apps/docs/dialogs/dialog_field.h"
#include "core/geometry.h"
#include "core/strings.h"
#include "wordprocessor/model/sections/column_presets.h"

namespace qv::apps::docs {

class ColumnsDialog {
 public:
  // `unitsPerInch`: the document's model units in an inch.
  ColumnsDialog(const wp::ColumnsInfoUI& shown, std::optional<bool> lineBetween,
                float unitsPerInch);

  enum class Preset : uint8_t { One, Two, Three, Left, Right };
  static constexpr int kPresetCount = 5;
  static core::String PresetCaption(Preset preset);
  // The preset the columns look like; none for other columns.
  std::optional<Preset> SelectedPreset() const;
  void ApplyPreset(Preset preset);

  const core::String& CountText() const { return countText_; }
  // A valid count spreads the columns over the page; an invalid one waits for OK's check.
  void SetCountText(const core::String& value);
  int32_t MaxColumnCount() const { return std::max(1, info_.MaxColumnCount()); }

  std::optional<bool> EqualWidth() const { return info_.EqualColumnWidth; }
  void SetEqualWidth(bool value);

  // The rows of the width and spacing table: one a column, none while the count is mixed.
  int32_t Rows() const;
  const core::String& WidthText(int32_t row) const { return widthTexts_.at(row); }
  const core::String& SpacingText(int32_t row) const { return spacingTexts_.at(row); }
  // With equal widths only the first row is edited (the others follow); the last column has
  // no spacing after it.
  bool WidthEditable(int32_t row) const;
  bool SpacingEditable(int32_t row) const;
  // A valid length redistributes the others so that the columns fill the page.
  void SetWidthText(int32_t row, const core::String& value);
  void SetSpacingText(int32_t row, const core::String& value);

  std::optional<bool> LineBetween() const { return lineBetween_.Value(); }
  void SetLineBetween(bool value) { lineBetween_.Set(value); }

  const std::vector<wp::SectionPropertiesApplyType>& ApplyTypes() const { return applyTypes_; }
  wp::SectionPropertiesApplyType ApplyType() const { return applyType_; }
  void SetApplyType(wp::SectionPropertiesApplyType value);

  // The columns as they stand.
  const wp::ColumnsInfoUI& Columns() const { return info_; }
  bool ColumnsChanged() const;
  bool Changed() const { return ColumnsChanged() || lineBetween_.Changed(); }
  core::String Validate() const;
  // The columns in a box of the width and height, scaled from the page's text width.
  std::vector<core::Rect> PreviewColumns(int32_t width, int32_t height) const;
  // OK: false with the message for invalid input; else `result` holds the apply type and
  // the columns when they changed (nothing else set otherwise), `lineBetween` the line
  // when it changed.
  bool Accept(wp::ColumnsInfoUI& result, std::optional<bool>& lineBetween,
              core::String& message) const;

 private:
  void Refresh();
  // The box's text is not its column's value as shown.
  bool Typed(const core::String& text, const std::optional<int32_t>& value) const;
  core::String CheckLength(const core::String& text, int32_t low, int32_t high) const;

  float unitsPerInch_;
  wp::ColumnsInfoUI shown_;
  wp::ColumnsInfoUI info_;
  core::String countText_;
  std::vector<core::String> widthTexts_;
  std::vector<core::String> spacingTexts_;
  DialogField<bool> lineBetween_;
  std::vector<wp::SectionPropertiesApplyType> applyTypes_;
  wp::SectionPropertiesApplyType applyType_;
};

}  // namespace qv::apps::docs
