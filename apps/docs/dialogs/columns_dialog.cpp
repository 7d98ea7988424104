/*
 * Edits a working copy, info_, of the columns the dialog opened with. The setters for count, width
 * and spacing check the typed text, change info_, let it recalculate the other columns and call
 * Refresh to rewrite the texts. Text that fails its check is kept as typed and leaves info_ alone,
 * so that Validate can report it on OK. shown_ stays as it was at the start, which lets
 * ColumnsChanged and Accept tell a real change from columns that ended up where they began.
 */
#include "apps/docs/dialogs/columns_dialog.h"

#include <algorithm>
#include <memory>

#include "apps/docs/dialogs/dialog_units.h"
#include "apps/docs/dialogs/insert_table_dialog.h"

namespace qv::apps::docs {

namespace {

std::unique_ptr<wp::ColumnsInfoPreset> CreateColumnsPreset(ColumnsDialog::Preset preset) {
  // Callers dereference the result unchecked, so each preset below kPresetCount needs a case here.
  switch (preset) {
    case ColumnsDialog::Preset::One:
      return wp::ColumnsInfoPreset::CreateSingleColumnsInfoPreset();
    case ColumnsDialog::Preset::Two:
      return wp::ColumnsInfoPreset::CreateTwoUniformColumnsInfoPreset();
    case ColumnsDialog::Preset::Three:
      return wp::ColumnsInfoPreset::CreateThreeUniformColumnsInfoPreset();
    case ColumnsDialog::Preset::Left:
      return wp::ColumnsInfoPreset::CreateLeftNarrowColumnsInfoPreset();
    case ColumnsDialog::Preset::Right:
      return wp::ColumnsInfoPreset::CreateRightNarrowColumnsInfoPreset();
  }
  return nullptr;
}

// The columns the rows of the table show: the count's first columns.
int32_t ShownColumns(const wp::ColumnsInfoUI& info) {
  // An unknown count gives no rows. Taking the smaller number keeps row indexes inside Columns
  // even if it holds fewer entries than the count.
  if (!info.ColumnCount) return 0;
  return std::min(*info.ColumnCount, static_cast<int32_t>(info.Columns.size()));
}

bool SameColumns(const wp::ColumnsInfoUI& a, const wp::ColumnsInfoUI& b) {
  if (a.ColumnCount != b.ColumnCount || a.EqualColumnWidth != b.EqualColumnWidth) return false;
  // Entries past the count are ignored. If both counts are unknown there are no rows to compare,
  // and the checks above decide alone.
  const int32_t count = ShownColumns(a);
  if (ShownColumns(b) != count) return false;
  for (int32_t i = 0; i < count; ++i) {
    const wp::ColumnInfoUI& x = a.Columns[static_cast<size_t>(i)];
    const wp::ColumnInfoUI& y = b.Columns[static_cast<size_t>(i)];
    if (x.Width != y.Width || x.Spacing != y.Spacing) return false;
  }
  return true;
}

}  // namespace

ColumnsDialog::ColumnsDialog(const wp::ColumnsInfoUI& shown, std::optional<bool> lineBetween,
                             float unitsPerInch)
    : unitsPerInch_(unitsPerInch), shown_(shown), info_(shown), applyType_(shown.ApplyType) {
  // Left without a value, the field shows blank and any later Set counts as a change.
  if (lineBetween) lineBetween_.Init(*lineBetween);
  using Type = wp::SectionPropertiesApplyType;
  // Lists the types in this fixed order. The type shown is included even when it is not among the
  // available ones, so the initial choice is always in the list.
  for (const Type type :
       {Type::CurrentSection, Type::SelectedSections, Type::ThisPointForward, Type::WholeDocument})
    if (shown.AvailableApplyType.Contains(type) || type == shown.ApplyType)
      applyTypes_.push_back(type);
  Refresh();
}

// Rewrites every text from info_, so refused text kept in a box does not outlive this call. It
// must run after each change to info_, because Rows() is the size of widthTexts_ and the setters
// use a row below it to index Columns.
void ColumnsDialog::Refresh() {
  countText_ = info_.ColumnCount ? core::IntToStr(*info_.ColumnCount) : core::String();
  const int32_t rows = ShownColumns(info_);
  widthTexts_.assign(static_cast<size_t>(rows), {});
  spacingTexts_.assign(static_cast<size_t>(rows), {});
  for (int32_t i = 0; i < rows; ++i) {
    const wp::ColumnInfoUI& column = info_.Columns[static_cast<size_t>(i)];
    if (column.Width)
      widthTexts_[static_cast<size_t>(i)] = FormatLength(*column.Width, unitsPerInch_);
    // The last column has nothing after it, so its spacing stays blank even if the model holds
    // one.
    if (column.Spacing && i + 1 < rows)
      spacingTexts_[static_cast<size_t>(i)] = FormatLength(*column.Spacing, unitsPerInch_);
  }
}

core::String ColumnsDialog::PresetCaption(Preset preset) {
  switch (preset) {
    case Preset::One:
      return u"One";
    case Preset::Two:
      return u"Two";
    case Preset::Three:
      return u"Three";
    case Preset::Left:
      return u"Left";
    case Preset::Right:
      return u"Right";
  }
  return {};
}

std::optional<ColumnsDialog::Preset> ColumnsDialog::SelectedPreset() const {
  // The first preset that matches wins. The loop casts 0 to kPresetCount - 1, so the enum must
  // stay contiguous from zero.
  for (int i = 0; i < kPresetCount; ++i)
    if (CreateColumnsPreset(static_cast<Preset>(i))->MatchTo(info_)) return static_cast<Preset>(i);
  return std::nullopt;
}

void ColumnsDialog::ApplyPreset(Preset preset) {
  CreateColumnsPreset(preset)->ApplyTo(info_);
  Refresh();
}

void ColumnsDialog::SetCountText(const core::String& value) {
  int32_t count = 0;
  if (CheckCount(value, 1, MaxColumnCount(), u"columns", count).empty()) {
    // An unknown count differs from any number, so typing one over a mixed selection always
    // applies it.
    if (info_.ColumnCount != count) {
      // Read before ChangeColumnCount overwrites the old count; an unknown count is treated as one
      // column.
      const bool fromOne = info_.ColumnCount.value_or(1) <= 1;
      info_.ChangeColumnCount(count);
      // A single column keeps no spacing; equal columns made from it get the usual half inch.
      if (fromOne && count > 1 && info_.EqualColumnWidth.value_or(false))
        info_.CalculateUniformColumnsByColumnSpacing(static_cast<int32_t>(unitsPerInch_ / 2));
    }
    // Also runs when the count is unchanged, to replace refused text with the count in force.
    Refresh();
    return;
  }
  countText_ = core::Trim(value);
}

void ColumnsDialog::SetEqualWidth(bool value) {
  // A mixed state equals neither true nor false, so the first click always goes through. Turning
  // equal widths off keeps the current widths and only makes the other rows editable.
  if (info_.EqualColumnWidth == value) return;
  info_.EqualColumnWidth = value;
  if (value) info_.CalculateUniformColumns();
  Refresh();
}

int32_t ColumnsDialog::Rows() const {
  return static_cast<int32_t>(widthTexts_.size());
}

bool ColumnsDialog::WidthEditable(int32_t row) const {
  return row >= 0 && row < Rows() && (row == 0 || !info_.EqualColumnWidth.value_or(false));
}

bool ColumnsDialog::SpacingEditable(int32_t row) const {
  // With three unequal columns, rows 0 and 1 have a spacing to edit and row 2 has none. A single
  // column has none at all.
  return row >= 0 && row + 1 < Rows() && (row == 0 || !info_.EqualColumnWidth.value_or(false));
}

bool ColumnsDialog::Typed(const core::String& text, const std::optional<int32_t>& value) const {
  // Shown text is rounded, so parsing it back could move a column nobody edited. At 1440 units an
  // inch, a width of 1000 shows as 0.69 inches, which would read back as 994.
  return !value || text != FormatLength(*value, unitsPerInch_);
}

core::String ColumnsDialog::CheckLength(const core::String& text, int32_t low, int32_t high) const {
  const std::optional<int32_t> value = ParseLength(text, unitsPerInch_);
  if (!value) return u"This is not a valid measurement.";
  if (*value < low || *value > high)
    return core::Format(u"The measurement must be between %s and %s.",
                        {FormatLength(low, unitsPerInch_), FormatLength(high, unitsPerInch_)});
  return {};
}

void ColumnsDialog::SetWidthText(int32_t row, const core::String& value) {
  if (!WidthEditable(row)) return;
  const core::String text = core::Trim(value);
  if (!Typed(text, info_.Columns[static_cast<size_t>(row)].Width)) return;
  // The upper limit is at least 720, so the range stays valid on a narrow page. Validate repeats
  // these limits and must change with them.
  if (!CheckLength(text, 720, std::max(720, info_.PageWidth)).empty()) {
    widthTexts_[static_cast<size_t>(row)] = text;
    return;
  }
  info_.Columns[static_cast<size_t>(row)].Width = ParseLength(text, unitsPerInch_);
  // The typed width has to be stored first, since the recalculation starts from this row.
  info_.RecalculateColumnsByWidthAfterIndex(row);
  Refresh();
}

void ColumnsDialog::SetSpacingText(int32_t row, const core::String& value) {
  if (!SpacingEditable(row)) return;
  const core::String text = core::Trim(value);
  if (!Typed(text, info_.Columns[static_cast<size_t>(row)].Spacing)) return;
  if (!CheckLength(text, 0, std::max(0, info_.PageWidth)).empty()) {
    spacingTexts_[static_cast<size_t>(row)] = text;
    return;
  }
  info_.Columns[static_cast<size_t>(row)].Spacing = ParseLength(text, unitsPerInch_);
  info_.RecalculateColumnsBySpacingAfterIndex(row);
  Refresh();
}

void ColumnsDialog::SetApplyType(wp::SectionPropertiesApplyType value) {
  // A type that is not on offer is ignored and the earlier choice stays.
  if (std::find(applyTypes_.begin(), applyTypes_.end(), value) != applyTypes_.end())
    applyType_ = value;
}

bool ColumnsDialog::ColumnsChanged() const {
  return !SameColumns(info_, shown_);
}

core::String ColumnsDialog::Validate() const {
  // A blank count is accepted only while the count is unknown. Clearing the box of a known count
  // leaves info_ as it was, so the blank text is still checked.
  if (!countText_.empty() || info_.ColumnCount) {
    int32_t count = 0;
    core::String message = CheckCount(countText_, 1, MaxColumnCount(), u"columns", count);
    if (!message.empty()) return message;
  }
  for (int32_t row = 0; row < Rows(); ++row) {
    const wp::ColumnInfoUI& column = info_.Columns[static_cast<size_t>(row)];
    // A box still showing its column's value (rounded for showing) is no input to check.
    if (WidthEditable(row) && Typed(WidthText(row), column.Width)) {
      core::String message = CheckLength(WidthText(row), 720, std::max(720, info_.PageWidth));
      if (!message.empty()) return message;
    }
    if (SpacingEditable(row) && Typed(SpacingText(row), column.Spacing)) {
      core::String message = CheckLength(SpacingText(row), 0, std::max(0, info_.PageWidth));
      if (!message.empty()) return message;
    }
  }
  return {};
}

std::vector<core::Rect> ColumnsDialog::PreviewColumns(int32_t width, int32_t height) const {
  std::vector<core::Rect> columns;
  const int32_t count = ShownColumns(info_);
  // With no known count or page width there is nothing to scale, so one column fills the box.
  if (count == 0 || info_.PageWidth <= 0) {
    columns.push_back({0, 0, width, height});
    return columns;
  }
  // x is summed as a double and cut to whole pixels only for drawing, so rounding does not build
  // up. For a width of 100 and a page of 10000, two columns of 4500 with 1000 between them become
  // 0 to 45 and 55 to 100.
  const double scale = static_cast<double>(width) / info_.PageWidth;
  double x = 0;
  for (int32_t i = 0; i < count; ++i) {
    const wp::ColumnInfoUI& column = info_.Columns[static_cast<size_t>(i)];
    // Even a very narrow or unknown width stays visible as one pixel.
    const int32_t w = std::max(1, static_cast<int32_t>(column.Width.value_or(0) * scale));
    const auto left = static_cast<int32_t>(x);
    columns.push_back({left, 0, left + w, height});
    x += (column.Width.value_or(0) + column.Spacing.value_or(0)) * scale;
  }
  return columns;
}

bool ColumnsDialog::Accept(wp::ColumnsInfoUI& result, std::optional<bool>& lineBetween,
                           core::String& message) const {
  // On refusal only message is written; result and lineBetween keep what the caller had.
  message = Validate();
  if (!message.empty()) return false;
  result.ApplyType = applyType_;
  result.PageWidth = info_.PageWidth;
  if (ColumnsChanged()) {
    result.ColumnCount = info_.ColumnCount;
    result.EqualColumnWidth = info_.EqualColumnWidth;
    result.Columns = info_.Columns;
  } else {
    // Cleared explicitly, because the caller's result may already hold columns that would pass for
    // a change.
    result.ColumnCount.reset();
    result.EqualColumnWidth.reset();
    result.Columns.clear();
  }
  lineBetween = lineBetween_.Changed() ? lineBetween_.Value() : std::nullopt;
  return true;
}

}  // namespace qv::apps::docs
