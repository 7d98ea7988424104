// Column editing models, their width distribution and the column presets.
#include "wordprocessor/model/sections/column_presets.h"

#include <algorithm>
#include <cmath>

namespace qv::wp {

// Calculator primitives.

int64_t ColumnsDistributionCalculator::CalculateTotal(int32_t from, int32_t to) const {
  // Both bounds are included and a range with its end before its start gives 0. The sum is wider
  // than a column's value, so adding many columns cannot overflow.
  int64_t total = 0;
  for (int32_t i = from; i <= to; ++i) total += GetValue(columns_[static_cast<size_t>(i)]);
  return total;
}

// Compares the amount to take with what the columns hold above their minimums. Two columns of 1000
// with a minimum of 720 can spare 560: 559 passes, while 560 goes to SetMinimumValues, which then
// leaves nothing over.
bool ColumnsDistributionCalculator::HasEnoughSpace(int32_t from, int32_t to, int64_t amount) const {
  return amount <
         CalculateTotal(from, to) - static_cast<int64_t>(to - from + 1) * GetMinimumValue();
}

// Takes as much as the minimums allow and returns what is still to be taken: 700 asked of two
// columns of 1000 with a minimum of 720 returns 140. A column below the minimum is raised, which
// adds to the amount.
int64_t ColumnsDistributionCalculator::SetMinimumValues(int32_t from, int32_t to, int64_t amount) {
  const int32_t minimum = GetMinimumValue();
  for (int32_t i = from; i <= to; ++i) {
    ColumnInfoUI& column = columns_[static_cast<size_t>(i)];
    amount -= GetValue(column) - minimum;
    SetValue(column, minimum);
  }
  return amount;
}

void ColumnsDistributionCalculator::EnsureMinimumValue(int32_t index) {
  // An index outside the list is ignored.
  if (index < 0 || index >= static_cast<int32_t>(columns_.size())) return;
  ColumnInfoUI& column = columns_[static_cast<size_t>(index)];
  if (GetValue(column) < GetMinimumValue()) SetValue(column, GetMinimumValue());
}

int64_t ColumnsDistributionCalculator::DistributeRemainder(int32_t from, int32_t to,
                                                           int64_t amount) {
  // A positive amount is taken from the columns and a negative one is handed out to them, one unit
  // per column and round.
  const int32_t step = amount > 0 ? 1 : -1;
  const int32_t minimum = GetMinimumValue();
  while (amount != 0) {
    bool changed = false;
    for (int32_t i = from; i <= to && amount != 0; ++i) {
      ColumnInfoUI& column = columns_[static_cast<size_t>(i)];
      const int32_t value = GetValue(column);
      if (static_cast<int64_t>(value) - step > minimum) {
        SetValue(column, value - step);
        amount -= step;
        changed = true;
      }
    }
    // A round in which no column could change would repeat for ever, so the loop stops.
    if (!changed) break;
  }
  return 0;
}

int64_t ColumnsDistributionCalculator::DistributeEvenly(int32_t from, int32_t to, int64_t amount) {
  const int32_t count = to - from + 1;
  // Division truncates towards zero, so the rest has the sign of the amount: 1000 over three
  // columns gives a share of 333 and a rest of 1, -1000 gives -333 and -1.
  const int64_t share = amount / count;
  int64_t rest = amount % count;
  const int32_t minimum = GetMinimumValue();
  for (int32_t i = from; i <= to; ++i) {
    ColumnInfoUI& column = columns_[static_cast<size_t>(i)];
    const int32_t value = GetValue(column);
    if (value - share < minimum) {
      // A column that cannot give its full share stops at the minimum and the shortfall joins the
      // rest. At 800 with a minimum of 720 and a share of 100 it gives 80, and 20 are left for the
      // others.
      rest += share - (value - minimum);
      SetValue(column, minimum);
    } else {
      SetValue(column, static_cast<int32_t>(value - share));
    }
  }
  return DistributeRemainder(from, to, rest);
}

int64_t ColumnsDistributionCalculator::Distribute(int32_t from, int32_t to, int64_t amount) {
  // An empty range hands the amount back untouched, so callers can pass the columns before the
  // first or after the last without a check. It also keeps the column count below from being zero
  // in the division.
  if (to < from) return amount;
  if (HasEnoughSpace(from, to, amount)) return DistributeEvenly(from, to, amount);
  return SetMinimumValues(from, to, amount);
}

void ColumnsDistributionCalculator::SetAllAndDistribute(int32_t value, int64_t amount) {
  for (ColumnInfoUI& column : columns_) SetValue(column, value);
  // Here a positive amount is to be added, the reverse of Distribute, hence the sign. Three
  // columns of 2133 and an amount of 1 become 2134, 2133 and 2133.
  Distribute(0, static_cast<int32_t>(columns_.size()) - 1, -amount);
}

// The columns model.

std::unique_ptr<ColumnsInfoUI> ColumnsInfoUI::Clone(const ColumnsInfoUI* source) {
  if (!source) return nullptr;
  auto clone = std::make_unique<ColumnsInfoUI>();
  clone->CopyFrom(*source);
  return clone;
}

void ColumnsInfoUI::CopyFrom(const ColumnsInfoUI& source) {
  ApplyType = source.ApplyType;
  AvailableApplyType = source.AvailableApplyType;
  PageWidth = source.PageWidth;
  EqualColumnWidth = source.EqualColumnWidth;
  // The page width and the equal flag are set before this call because it lays the columns out
  // from them. The loop below then overwrites that layout with the source's own figures, unset
  // ones included.
  ChangeColumnCount(static_cast<int32_t>(source.Columns.size()));
  // The page may hold fewer columns than asked for, so the lists can differ in length.
  const size_t common = std::min(Columns.size(), source.Columns.size());
  for (size_t i = 0; i < common; ++i) {
    Columns[i].Width = source.Columns[i].Width;
    Columns[i].Spacing = source.Columns[i].Spacing;
  }
}

bool ColumnsInfoUI::HasColumnsNull() const {
  // A missing count is not reported here; HasColumnsInfoUINull tests for it separately.
  if (!ColumnCount) return false;
  // A count beyond the list means columns without any figures, which is the same as unset ones and
  // keeps the loop within the list.
  if (*ColumnCount > static_cast<int32_t>(Columns.size())) return true;
  for (int32_t i = 0; i < *ColumnCount; ++i) {
    const ColumnInfoUI& column = Columns[static_cast<size_t>(i)];
    if (!column.Width || !column.Spacing) return true;
  }
  return false;
}

bool ColumnsInfoUI::HasColumnsInfoUINull() const {
  return !ColumnCount || !EqualColumnWidth || HasColumnsNull();
}

// Unset figures count as 0. The result is negative when the columns are wider than the page, and
// the callers rely on that sign to tell taking from handing out.
int32_t ColumnsInfoUI::CalculateRestWidth() const {
  int64_t rest = PageWidth;
  const size_t count =
      std::min(Columns.size(), static_cast<size_t>(std::max(0, ColumnCount.value_or(0))));
  for (size_t i = 0; i < count; ++i)
    rest -= static_cast<int64_t>(Columns[i].Width.value_or(0)) + Columns[i].Spacing.value_or(0);
  return static_cast<int32_t>(rest);
}

void ColumnsInfoUI::ResetLastColumnSpacing() {
  // The last column has no neighbour to its right, so its spacing would only use up page width.
  if (!Columns.empty()) Columns.back().Spacing = 0;
}

void ColumnsInfoUI::ApplyUniformColumns(int32_t width, int32_t spacing, int32_t spacingRemainder,
                                        int32_t widthRemainder) {
  ColumnsDistributionWidthPriorityCalculator(Columns).SetAllAndDistribute(width, widthRemainder);
  ColumnsDistributionSpacingPriorityCalculator(Columns).SetAllAndDistribute(spacing,
                                                                            spacingRemainder);
  // This comes last because the call above gives a spacing to the last column too.
  ResetLastColumnSpacing();
}

void ColumnsInfoUI::CalculateUniformColumnsByColumnWidth(int32_t width) {
  if (!ColumnCount || *ColumnCount < 1) return;
  const int32_t count = *ColumnCount;
  // A single column fills the page, whatever width was asked for.
  if (count == 1) width = PageWidth;
  // Widths that do not fit are cut to an even part of the page: three columns of 4000 on 10000
  // become 3333, which leaves 1 for the gaps.
  if (PageWidth < static_cast<int64_t>(width) * count) width = PageWidth / count;
  width = std::max(width, 720);
  const int32_t rest = static_cast<int32_t>(PageWidth - static_cast<int64_t>(width) * count);
  // One column has no gaps, and the maximum keeps the divisions below from dividing by zero.
  const int32_t gaps = std::max(1, count - 1);
  ApplyUniformColumns(width, rest / gaps, rest % gaps, 0);
}

void ColumnsInfoUI::CalculateUniformColumnsByColumnWidth() {
  // The first column serves as the model for the others, with 720 when it is missing or unset.
  CalculateUniformColumnsByColumnWidth(Columns.empty() ? 720 : Columns.front().Width.value_or(720));
}

void ColumnsInfoUI::CalculateUniformColumnsByColumnSpacing(int32_t spacing) {
  if (!ColumnCount || *ColumnCount < 1) return;
  const int32_t count = *ColumnCount;
  spacing = std::max(spacing, 0);
  if (count == 1) {
    spacing = 0;
  } else {
    // The room for gaps is what remains when the columns shrink to 720. Three columns on 10000
    // leave 7840, so a spacing of 5000 is cut to 3920.
    const int64_t free = PageWidth - 720LL * count;
    if (free < static_cast<int64_t>(spacing) * (count - 1))
      spacing = static_cast<int32_t>(free / (count - 1));
  }
  const int32_t width =
      static_cast<int32_t>(PageWidth - static_cast<int64_t>(spacing) * (count - 1));
  // The units lost in the division go to the leading columns. On 10000 with three columns and a
  // spacing of 1800, 6400 is left for widths: 2134, 2133 and 2133.
  ApplyUniformColumns(width / count, spacing, 0, width % count);
}

void ColumnsInfoUI::CalculateUniformColumnsByColumnSpacing() {
  if (HasColumnsInfoUINull()) return;
  CalculateUniformColumnsByColumnSpacing(Columns.empty() ? 0 : Columns.front().Spacing.value_or(0));
}

// Works with unset figures too, because ChangeColumnCount calls it just when some are missing.
void ColumnsInfoUI::CalculateUniformColumns() {
  if (Columns.empty()) return;
  CalculateUniformColumnsByColumnSpacing(Columns.front().Spacing.value_or(720));
}

void ColumnsInfoUI::ChangeColumnCount(int32_t count) {
  if (count < 1) return;
  // A page too narrow for one column of 720 still keeps one column.
  count = std::max(1, std::min(count, MaxColumnCount()));
  // The old count and the test for unset figures are taken before the list is resized, as they
  // describe the layout being replaced.
  const auto oldCount = static_cast<int32_t>(Columns.size());
  const bool hadEmptyValues = HasColumnsInfoUINull();
  while (static_cast<int32_t>(Columns.size()) < count)
    Columns.emplace_back(static_cast<int32_t>(Columns.size()) + 1);
  // The loop above has done the growing, so this call can only shrink the list and its fill value
  // goes unused.
  Columns.resize(static_cast<size_t>(count), ColumnInfoUI(0));
  ColumnCount = count;
  // Unset widths cannot be scaled in proportion, so such a layout becomes uniform even when equal
  // widths are not asked for.
  if (hadEmptyValues || EqualColumnWidth.value_or(false) || oldCount < 1)
    CalculateUniformColumns();
  else
    DistributeNonUniformColumns(oldCount);
}

void ColumnsInfoUI::DistributeNonUniformColumns(int32_t oldCount) {
  if (Columns.empty()) return;
  const auto count = static_cast<int32_t>(Columns.size());
  // Columns present before and after are scaled; further ones are copied from them below. From two
  // to three columns, widths of 6000 and 3000 become 4000 and 2000, and the third column copies
  // 2000.
  const int32_t kept = std::min(oldCount, count);
  if (count == 1) Columns.front().Width = PageWidth;
  for (int32_t i = 0; i < kept; ++i) {
    ColumnInfoUI& column = Columns[static_cast<size_t>(i)];
    column.Width = static_cast<int32_t>(
        std::max<int64_t>(720, static_cast<int64_t>(column.Width.value_or(0)) * oldCount / count));
  }
  for (int32_t i = 0; i < kept - 1; ++i) {
    ColumnInfoUI& column = Columns[static_cast<size_t>(i)];
    // The loop runs just when two or more columns are kept, so count is at least 2 and the divisor
    // is not zero.
    column.Spacing = static_cast<int32_t>(std::max<int64_t>(
        0, static_cast<int64_t>(column.Spacing.value_or(0)) * (oldCount - 1) / (count - 1)));
  }
  if (kept >= 1)
    for (int32_t i = kept; i < count; ++i)
      Columns[static_cast<size_t>(i)].Width = Columns[static_cast<size_t>(kept - 1)].Width;
  // The column that used to be last had no spacing of its own, so the copying starts with it. With
  // one column kept there is no gap to copy.
  if (kept > 1)
    for (int32_t i = kept - 1; i <= count - 2; ++i)
      Columns[static_cast<size_t>(i)].Spacing = Columns[static_cast<size_t>(kept - 2)].Spacing;
  ResetLastColumnSpacing();
  // Scaling and the floor of 720 seldom add up to the page exactly; this settles the difference,
  // after the last spacing is cleared so that it does not count.
  DistributeRestWidth();
}

void ColumnsInfoUI::DistributeRestWidth() {
  if (!ColumnCount || *ColumnCount < 1) return;
  const int64_t rest = CalculateRestWidth();
  ColumnsDistributionWidthPriorityCalculator widths(Columns);
  ColumnsDistributionSpacingPriorityCalculator spacings(Columns);
  const auto last = static_cast<int32_t>(Columns.size()) - 1;
  const int64_t totalWidth = widths.CalculateTotal(0, last);
  const int64_t totalSpacing = spacings.CalculateTotal(0, last);
  const int64_t total = totalWidth + totalSpacing;
  // Free space is split in the ratio of widths to spacings. Widths of 8000 and spacings of 1000 on
  // a page of 10000 leave 1000: 888 go to the widths and 112 to the spacings. With a total of 0 it
  // goes to the widths, which avoids the division.
  const int64_t widthPart = total == 0 ? -rest : (-rest) * totalWidth / total;
  widths.Distribute(0, last, widthPart);
  // The spacings get the difference, so rounding loses nothing between the two parts. The last
  // column is left out because its spacing stays 0.
  spacings.Distribute(0, last - 1, -rest - widthPart);
}

// Keeps the edited width as long as the others can make up for it: the columns after it first,
// then those before it, then the spacings. Raising the first of three columns from 3000 to 4000 on
// a full page takes 500 from each of the other two.
void ColumnsInfoUI::ChangeColumnsNotEqualByWidthAfterIndex(int32_t index) {
  if (!ColumnCount || *ColumnCount < 1 || *ColumnCount <= index || index < 0) return;
  const int32_t last = std::min(*ColumnCount, static_cast<int32_t>(Columns.size())) - 1;
  if (index > last) return;
  ColumnsDistributionWidthPriorityCalculator widths(Columns);
  ColumnsDistributionSpacingPriorityCalculator spacings(Columns);
  widths.EnsureMinimumValue(index);
  int64_t amount = -static_cast<int64_t>(CalculateRestWidth());
  amount = widths.Distribute(index + 1, last, amount);
  amount = widths.Distribute(0, index - 1, amount);
  amount = spacings.Distribute(0, last - 1, amount);
  ColumnInfoUI& own = Columns[static_cast<size_t>(index)];
  // What nobody else could give comes off the edited column itself.
  own.Width = static_cast<int32_t>(own.Width.value_or(0) - amount);
  ResetLastColumnSpacing();
}

// Keeps the edited spacing and settles the difference in the widths first, the edited column's own
// included, and then in the other spacings before and after it.
void ColumnsInfoUI::ChangeColumnsNotEqualBySpacingAfterIndex(int32_t index) {
  if (!ColumnCount || *ColumnCount < 1 || *ColumnCount <= index || index < 0) return;
  const int32_t last = std::min(*ColumnCount, static_cast<int32_t>(Columns.size())) - 1;
  if (index > last) return;
  ColumnsDistributionWidthPriorityCalculator widths(Columns);
  ColumnsDistributionSpacingPriorityCalculator spacings(Columns);
  spacings.EnsureMinimumValue(index);
  int64_t amount = -static_cast<int64_t>(CalculateRestWidth());
  amount = widths.Distribute(index + 1, last, amount);
  amount = widths.Distribute(0, index, amount);
  amount = spacings.Distribute(0, index - 1, amount);
  amount = spacings.Distribute(index + 1, last - 1, amount);
  ColumnInfoUI& own = Columns[static_cast<size_t>(index)];
  // The edited spacing gives way last, when widths and other spacings are used up.
  own.Spacing = static_cast<int32_t>(own.Spacing.value_or(0) - amount);
  ResetLastColumnSpacing();
}

// With equal widths the index plays no part: the first column's width sets the layout.
void ColumnsInfoUI::RecalculateColumnsByWidthAfterIndex(int32_t index) {
  if (HasColumnsInfoUINull()) return;
  if (*EqualColumnWidth)
    CalculateUniformColumnsByColumnWidth();
  else
    ChangeColumnsNotEqualByWidthAfterIndex(index);
}

void ColumnsInfoUI::RecalculateColumnsBySpacingAfterIndex(int32_t index) {
  if (HasColumnsInfoUINull()) return;
  if (*EqualColumnWidth)
    CalculateUniformColumnsByColumnSpacing();
  else
    ChangeColumnsNotEqualBySpacingAfterIndex(index);
}

// Presets.

std::unique_ptr<ColumnsInfoPreset> ColumnsInfoPreset::CreateSingleColumnsInfoPreset() {
  return std::make_unique<SingleColumnsInfoPreset>();
}
std::unique_ptr<ColumnsInfoPreset> ColumnsInfoPreset::CreateTwoUniformColumnsInfoPreset() {
  return std::make_unique<TwoUniformColumnsInfoPreset>();
}
std::unique_ptr<ColumnsInfoPreset> ColumnsInfoPreset::CreateThreeUniformColumnsInfoPreset() {
  return std::make_unique<ThreeUniformColumnsInfoPreset>();
}
std::unique_ptr<ColumnsInfoPreset> ColumnsInfoPreset::CreateLeftNarrowColumnsInfoPreset() {
  return std::make_unique<LeftNarrowColumnsInfoPreset>();
}
std::unique_ptr<ColumnsInfoPreset> ColumnsInfoPreset::CreateRightNarrowColumnsInfoPreset() {
  return std::make_unique<RightNarrowColumnsInfoPreset>();
}

// The widths are not compared, so a uniform layout with another spacing still matches. An unset
// flag or count does not.
bool UniformColumnsInfoPreset::MatchTo(const ColumnsInfoUI& info) const {
  return info.EqualColumnWidth.value_or(false) && info.ColumnCount &&
         *info.ColumnCount == GetPresetColumnCount();
}

void UniformColumnsInfoPreset::ApplyTo(ColumnsInfoUI& info) const {
  info.EqualColumnWidth = true;
  // Set before the count changes, since the uniform layout takes its spacing from the first
  // column. Two columns on 10000 come out at 4100 each.
  if (!info.Columns.empty()) info.Columns.front().Spacing = 1800;
  info.ChangeColumnCount(GetPresetColumnCount());
}

// The ratio applies to the page less the gap of 1800. On 9000 a ratio of 0.25 gives 1800, which
// leaves 5400 for the second column.
int32_t TwoNonUniformColumnsInfoPreset::FirstWidth(int32_t pageWidth) const {
  return static_cast<int32_t>(
      std::nearbyint(static_cast<double>(GetFirstColumnRatio()) * (pageWidth - 1800)));
}

bool TwoNonUniformColumnsInfoPreset::MatchTo(const ColumnsInfoUI& info) const {
  if (!info.EqualColumnWidth || *info.EqualColumnWidth) return false;
  if (!info.ColumnCount || *info.ColumnCount != 2 || info.Columns.size() < 2) return false;
  const ColumnInfoUI& first = info.Columns[0];
  const ColumnInfoUI& second = info.Columns[1];
  if (!first.Width || !first.Spacing || !second.Width || !second.Spacing) return false;
  // Computed as in ApplyTo, so a layout applied there is recognised here; the comparison is exact,
  // and a width changed by one unit no longer matches.
  const int32_t firstWidth = FirstWidth(info.PageWidth);
  return *first.Width == firstWidth && *first.Spacing == 1800 &&
         *second.Width == info.PageWidth - firstWidth - 1800 && *second.Spacing == 0;
}

void TwoNonUniformColumnsInfoPreset::ApplyTo(ColumnsInfoUI& info) const {
  // Cleared first, so that the change of count does not lay the columns out evenly.
  info.EqualColumnWidth = false;
  info.ChangeColumnCount(2);
  if (info.Columns.size() < 2) {
    // The page holds only one column: it takes the whole width.
    info.Columns.resize(1, ColumnInfoUI(1));
    info.ColumnCount = 1;
    info.Columns[0].Width = info.PageWidth;
    info.Columns[0].Spacing = 0;
    return;
  }
  const int32_t firstWidth = FirstWidth(info.PageWidth);
  info.Columns[0].Width = firstWidth;
  info.Columns[0].Spacing = 1800;
  info.Columns[1].Width = info.PageWidth - firstWidth - 1800;
  info.Columns[1].Spacing = 0;
}

void PageSetupInfo::CopyFrom(const Cloneable& source) {
  // The cast is unchecked, so the source must be a PageSetupInfo. The settings are copied one by
  // one, and a new one has to be added to the list below.
  const auto& s = static_cast<const PageSetupInfo&>(source);
  ApplyType = s.ApplyType;
  AvailableApplyTypes = s.AvailableApplyTypes;
  LeftMargin = s.LeftMargin;
  RightMargin = s.RightMargin;
  TopMargin = s.TopMargin;
  BottomMargin = s.BottomMargin;
  PaperWidth = s.PaperWidth;
  PaperHeight = s.PaperHeight;
  PaperKind = s.PaperKind;
  Landscape = s.Landscape;
  SectionStartType = s.SectionStartType;
  DifferentFirstPage = s.DifferentFirstPage;
  DifferentOddAndEvenPages = s.DifferentOddAndEvenPages;
}

}  // namespace qv::wp
