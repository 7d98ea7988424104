// The section property modifiers: orientation, line numbering, page setup and columns.
#include "wordprocessor/model/editing/section_property_modifiers.h"

#include <algorithm>

#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

namespace section_property_modifiers_impl {

// The end position is inclusive: a start of 10 with a length of 5 looks up position 14, and a
// length of 0 or less looks up 10 again. Taking the larger index keeps the last section from
// falling before the first, which the callers rely on when they loop from first + 1 to last.
void FindRangeSections(const CustomDocumentModel& documentModel, int32_t logPositionStart,
                       int32_t length, int32_t& firstSectionIndex, int32_t& lastSectionIndex) {
  firstSectionIndex = documentModel.FindSectionIndex(logPositionStart);
  lastSectionIndex =
      std::max(firstSectionIndex,
               documentModel.FindSectionIndex(logPositionStart + std::max(length, 1) - 1));
}

const Section& SectionAt(const CustomDocumentModel& documentModel, int32_t sectionIndex) {
  // The cast is unchecked, so the document's section collection has to hold Section objects.
  return *static_cast<const Section*>(documentModel.Sections()->Items(sectionIndex));
}

Section& AsSection(CustomSection& section) {
  // Also unchecked: the generic modifier dereferences the pointer it is handed and passes it here,
  // so that pointer must be non-null and point to a real Section.
  return static_cast<Section&>(section);
}

// Both fields empty, or both holding equal values.
template <typename V>
void KeepWhenEqual(std::optional<V>& target, const std::optional<V>& left,
                   const std::optional<V>& right) {
  // An empty side against a filled one counts as unequal. In a fold over several sections a field
  // that has become empty therefore stays empty: margins of 1440, 720 and 720 give empty after the
  // first merge, and empty against 720 is empty again.
  target = left == right ? left : std::nullopt;
}

}  // namespace section_property_modifiers_impl

// Orientation.

void SectionPageOrientationLandscapeModifier::ModifySection(Section& section, int32_t) {
  SectionPage& page = section.Page();
  // The swap below is relative to the current size, so a section that already has the wanted
  // orientation must be left alone. A landscape page of 15840 by 12240 would otherwise become
  // 12240 by 15840 with the flag still saying landscape.
  if (page.Landscape() == NewValue()) return;
  const int32_t width = page.Width();
  const int32_t height = page.Height();
  page.SetLandscape(NewValue());
  page.SetWidth(height);
  page.SetHeight(width);
}

bool SectionPageOrientationLandscapeModifier::GetSectionPropertyValue(
    const Section& section) const {
  return section.Page().Landscape();
}

// Line numbering.

void SectionLineNumberingStepAndRestartModifier::ModifySection(Section& section, int32_t) {
  SectionLineNumbering& numbering = section.LineNumbering();
  numbering.SetNumberingRestartType(NewValue());
  // Off is stored as step 0, which is what the getter tests. Any other restart kind sets the step
  // to 1, so a section with step 5 has step 1 afterwards.
  numbering.SetStep(NewValue() == kLineNumberingRestartOff ? 0 : 1);
}

RichTextLineNumberingRestart SectionLineNumberingStepAndRestartModifier::GetSectionPropertyValue(
    const Section& section) const {
  const SectionLineNumbering& numbering = section.LineNumbering();
  // The step decides first: at 0 or less the stored restart kind is not reported, whatever it
  // holds.
  return numbering.Step() <= 0 ? kLineNumberingRestartOff : numbering.NumberingRestartType();
}

SectionLineNumberingModifier::SectionLineNumberingModifier(const LineNumberingInfo& newValue)
    : MergedSectionPropertyModifier(CloneAs(newValue)) {}

SectionLineNumberingModifier::SectionLineNumberingModifier(const LineNumberingInfo& newValue,
                                                           const LineNumberingInfo& shownValue)
    : MergedSectionPropertyModifier(CloneAs(newValue)), shownValue_(CloneAs(shownValue)) {}

// Without a shown value the new value replaces the section's info as a whole. With one, the
// difference between shown and new is laid over the section's own info.
void SectionLineNumberingModifier::ModifySection(Section& section, int32_t) {
  SectionLineNumbering& numbering = section.LineNumbering();
  const LineNumberingInfo& value = *NewValue();
  if (!shownValue_) {
    numbering.ReplaceInfo(value, numbering.BatchUpdateChangeActions());
    return;
  }
  const LineNumberingInfo& shown = *shownValue_;
  // Starting from a copy of the section's info keeps the unedited fields. If the step was shown as
  // 1 and is now 5 while the distance stayed at 360, a section whose distance is 720 gets step 5
  // and keeps 720.
  const std::unique_ptr<LineNumberingInfo> info = CloneAs(numbering.Info());
  // The comparison is with the shown value, not the section's, so a field left as shown is not
  // written even where the section holds something else.
  if (value.Distance != shown.Distance) info->Distance = value.Distance;
  if (value.NumberingRestartType != shown.NumberingRestartType)
    info->NumberingRestartType = value.NumberingRestartType;
  if (value.StartingLineNumber != shown.StartingLineNumber)
    info->StartingLineNumber = value.StartingLineNumber;
  if (value.Step != shown.Step) info->Step = value.Step;
  numbering.ReplaceInfo(*info, numbering.BatchUpdateChangeActions());
}

std::unique_ptr<LineNumberingInfo> SectionLineNumberingModifier::GetSectionPropertyValue(
    const Section& section) const {
  return CloneAs(section.LineNumbering().Info());
}

std::unique_ptr<LineNumberingInfo> SectionLineNumberingModifier::Merge(
    const std::unique_ptr<LineNumberingInfo>&,
    const std::unique_ptr<LineNumberingInfo>& rightValue) const {
  // The left value plays no part. The right one arrives by const reference and cannot be moved
  // out, hence the clone.
  return CloneAs(*rightValue);
}

// Page setup.

SectionPageSetupModifier::SectionPageSetupModifier(const PageSetupInfo& newValue)
    : MergedSectionPropertyModifier(CloneAs(newValue)) {}

void SectionPageSetupModifier::ModifySection(Section& section, int32_t) {
  const PageSetupInfo& value = *NewValue();
  SectionPage& page = section.Page();
  SectionMargins& margins = section.Margins();
  // Read before SetLandscape so that the test below sees a real change; a value that repeats the
  // section's orientation turns nothing.
  const bool wasLandscape = page.Landscape();
  if (value.Landscape) page.SetLandscape(*value.Landscape);
  if (value.PaperKind) page.SetPaperKind(*value.PaperKind);
  if (page.Landscape() != wasLandscape) ChangeOrientation(section, page.Landscape());
  // Explicit sizes must follow the turn. For a portrait page of 12240 by 15840 and a value with
  // landscape, width 15840 and height 12240, writing them first would let the turn swap them back
  // to 12240 by 15840.
  if (value.PaperWidth) page.SetWidth(*value.PaperWidth);
  if (value.PaperHeight) page.SetHeight(*value.PaperHeight);
  // Margins that are not given keep what the turn left in them.
  if (value.LeftMargin) margins.SetLeft(*value.LeftMargin);
  if (value.RightMargin) margins.SetRight(*value.RightMargin);
  if (value.TopMargin) margins.SetTop(*value.TopMargin);
  if (value.BottomMargin) margins.SetBottom(*value.BottomMargin);
  if (value.DifferentFirstPage)
    section.GeneralSettings().SetDifferentFirstPage(*value.DifferentFirstPage);
  if (value.SectionStartType) section.GeneralSettings().SetStartType(*value.SectionStartType);
  // A document-wide setting, held by the document.
  if (value.DifferentOddAndEvenPages)
    static_cast<DocumentModel*>(section.DocumentModel())
        ->GetDocumentSettings()
        .SetDifferentOddAndEvenPages(*value.DifferentOddAndEvenPages);
}

// Turns the size and the margins but leaves the landscape flag alone: ModifySection has set it
// already and calls this just when it changed. It swaps whatever it finds, so a call without such
// a change would turn a page that is already right.
void SectionPageSetupModifier::ChangeOrientation(Section& section, bool landscape) {
  SectionPage& page = section.Page();
  SectionMargins& margins = section.Margins();
  const int32_t width = page.Width();
  const int32_t height = page.Height();
  page.SetWidth(height);
  page.SetHeight(width);
  // All four are read before the first setter runs, because each new margin comes from another
  // side that is itself about to be overwritten.
  const int32_t left = margins.Left();
  const int32_t right = margins.Right();
  const int32_t top = margins.Top();
  const int32_t bottom = margins.Bottom();
  // A quarter turn one way or the other: the two undo each other.
  if (landscape) {
    // Left 1, right 2, top 3 and bottom 4 become left 3, right 4, top 2 and bottom 1.
    margins.SetLeft(top);
    margins.SetRight(bottom);
    margins.SetTop(right);
    margins.SetBottom(left);
  } else {
    // From left 3, right 4, top 2 and bottom 1 this restores left 1, right 2, top 3 and bottom 4.
    margins.SetLeft(bottom);
    margins.SetRight(top);
    margins.SetTop(left);
    margins.SetBottom(right);
  }
}

std::unique_ptr<PageSetupInfo> SectionPageSetupModifier::GetSectionPropertyValue(
    const Section& section) const {
  // Every field that ModifySection can write is filled here, so an empty one in a merged result
  // means that the sections differ.
  auto result = std::make_unique<PageSetupInfo>();
  const SectionMargins& margins = section.Margins();
  const SectionPage& page = section.Page();
  result->LeftMargin = margins.Left();
  result->RightMargin = margins.Right();
  result->TopMargin = margins.Top();
  result->BottomMargin = margins.Bottom();
  result->PaperWidth = page.Width();
  result->PaperHeight = page.Height();
  result->PaperKind = page.PaperKind();
  result->Landscape = page.Landscape();
  result->DifferentFirstPage = section.GeneralSettings().DifferentFirstPage();
  result->SectionStartType = section.GeneralSettings().StartType();
  result->DifferentOddAndEvenPages = static_cast<const DocumentModel*>(section.DocumentModel())
                                         ->GetDocumentSettings()
                                         .DifferentOddAndEvenPages();
  return result;
}

std::unique_ptr<PageSetupInfo> SectionPageSetupModifier::Merge(
    const std::unique_ptr<PageSetupInfo>& leftValue,
    const std::unique_ptr<PageSetupInfo>& rightValue) const {
  using section_property_modifiers_impl::KeepWhenEqual;
  // Both pointers are dereferenced unchecked and must not be null.
  const PageSetupInfo& l = *leftValue;
  const PageSetupInfo& r = *rightValue;
  auto result = std::make_unique<PageSetupInfo>();
  // The apply settings are not compared. In a fold the left side carries on the first section's.
  result->AvailableApplyTypes = l.AvailableApplyTypes;
  result->ApplyType = l.ApplyType;
  KeepWhenEqual(result->LeftMargin, l.LeftMargin, r.LeftMargin);
  KeepWhenEqual(result->RightMargin, l.RightMargin, r.RightMargin);
  KeepWhenEqual(result->TopMargin, l.TopMargin, r.TopMargin);
  KeepWhenEqual(result->BottomMargin, l.BottomMargin, r.BottomMargin);
  KeepWhenEqual(result->PaperWidth, l.PaperWidth, r.PaperWidth);
  KeepWhenEqual(result->PaperHeight, l.PaperHeight, r.PaperHeight);
  KeepWhenEqual(result->PaperKind, l.PaperKind, r.PaperKind);
  KeepWhenEqual(result->Landscape, l.Landscape, r.Landscape);
  KeepWhenEqual(result->SectionStartType, l.SectionStartType, r.SectionStartType);
  KeepWhenEqual(result->DifferentFirstPage, l.DifferentFirstPage, r.DifferentFirstPage);
  KeepWhenEqual(result->DifferentOddAndEvenPages, l.DifferentOddAndEvenPages,
                r.DifferentOddAndEvenPages);
  return result;
}

// Columns.

SectionColumnsSetupModifier::SectionColumnsSetupModifier(const ColumnsInfoUI& newValue)
    : MergedSectionPropertyModifier(std::make_unique<ColumnsInfoUI>(newValue)) {}

void SectionColumnsSetupModifier::ModifySection(Section& section, int32_t) {
  const ColumnsInfoUI& value = *NewValue();
  SectionColumns& columns = section.Columns();
  // The number of listed columns is noted before anything is written, since the count and the
  // equal-width flag change below and the early return compares against it.
  ColumnInfoCollection list = columns.GetColumns();
  const auto listed = static_cast<int32_t>(list.size());
  columns.SetColumnCount(std::max(columns.ColumnCount(), listed));
  const bool wasEqual = columns.EqualWidthColumns();
  if (value.EqualColumnWidth) columns.SetEqualWidthColumns(*value.EqualColumnWidth);
  // A count of 0 or less is ignored.
  if (value.ColumnCount && *value.ColumnCount > 0) columns.SetColumnCount(*value.ColumnCount);
  if (columns.EqualWidthColumns()) {
    // The first column that has a spacing supplies it for all. If none has, the first listed
    // column's space is taken over, and with an empty list the section's space stays.
    const auto spaced = std::find_if(value.Columns.begin(), value.Columns.end(),
                                     [](const ColumnInfoUI& c) { return c.Spacing.has_value(); });
    if (spaced != value.Columns.end())
      columns.SetSpace(*spaced->Spacing);
    else if (!list.empty())
      columns.SetSpace(list.front().Space);
    return;
  }
  // Works on a copy because the same value is applied to further sections, and the gaps are filled
  // from the section at hand.
  ColumnsInfoUI edited(value);
  if (edited.HasColumnsInfoUINull()) {
    // Nothing to lay out anew: the list already matches the count.
    if ((!edited.ColumnCount || edited.Columns.empty()) && columns.ColumnCount() == listed &&
        !wasEqual)
      return;
    // Getting here with gaps means a list has to be built. For a section of two equal columns with
    // an empty list, a value that just clears the equal-width flag takes the count of 2 from the
    // section and lays out both columns with the section's space.
    if (!edited.EqualColumnWidth) edited.EqualColumnWidth = columns.EqualWidthColumns();
    if (!edited.ColumnCount) edited.ChangeColumnCount(columns.ColumnCount());
    edited.CalculateUniformColumnsByColumnSpacing(columns.Space());
  }
  list.clear();
  // The count drives the loop, so list and count agree afterwards. Surplus edited columns are
  // dropped, and missing ones are added as default ColumnInfo entries.
  for (int32_t i = 0; i < columns.ColumnCount(); ++i) {
    ColumnInfo column;
    if (i < static_cast<int32_t>(edited.Columns.size())) {
      column.Width = edited.Columns[static_cast<size_t>(i)].Width.value_or(0);
      column.Space = edited.Columns[static_cast<size_t>(i)].Spacing.value_or(0);
    }
    list.push_back(column);
  }
  columns.SetColumns(std::move(list));
}

std::unique_ptr<ColumnsInfoUI> SectionColumnsSetupModifier::GetSectionPropertyValue(
    const Section& section) const {
  auto result = std::make_unique<ColumnsInfoUI>();
  const SectionColumns& columns = section.Columns();
  // The width between the left and right margins, not the full paper width.
  result->PageWidth = section.Page().Width() - section.Margins().Left() - section.Margins().Right();
  result->EqualColumnWidth = columns.EqualWidthColumns();
  if (columns.EqualWidthColumns()) {
    const int32_t count = columns.ColumnCount();
    result->ColumnCount = count;
    for (int32_t i = 0; i < count; ++i) result->Columns.emplace_back(i + 1);
    result->CalculateUniformColumnsByColumnSpacing(columns.Space());
  } else {
    const ColumnInfoCollection list = columns.GetColumns();
    // For unequal widths the list is the authority, so its size is reported rather than the
    // section's column count.
    result->ColumnCount = static_cast<int32_t>(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      ColumnInfoUI& column = result->Columns.emplace_back(static_cast<int32_t>(i) + 1);
      column.Width = list[i].Width;
      column.Spacing = list[i].Space;
    }
  }
  return result;
}

std::unique_ptr<ColumnsInfoUI> SectionColumnsSetupModifier::Merge(
    const std::unique_ptr<ColumnsInfoUI>& leftValue,
    const std::unique_ptr<ColumnsInfoUI>& rightValue) const {
  using section_property_modifiers_impl::KeepWhenEqual;
  const ColumnsInfoUI& l = *leftValue;
  const ColumnsInfoUI& r = *rightValue;
  auto result = std::make_unique<ColumnsInfoUI>();
  result->AvailableApplyType = l.AvailableApplyType;
  result->ApplyType = l.ApplyType;
  // The smaller width is the one that exists in both sections.
  result->PageWidth = std::min(l.PageWidth, r.PageWidth);
  KeepWhenEqual(result->EqualColumnWidth, l.EqualColumnWidth, r.EqualColumnWidth);
  KeepWhenEqual(result->ColumnCount, l.ColumnCount, r.ColumnCount);
  if (!result->ColumnCount) return result;
  // A negative count is raised to 0 first, as the conversion to size_t would turn it into a huge
  // number.
  const auto count = static_cast<size_t>(std::max(0, *result->ColumnCount));
  // The column list is kept whole or not at all: one differing width or spacing leaves it empty
  // while the common count stays. A later merge then fails this size test for any count above 0,
  // so the list stays empty.
  if (l.Columns.size() != count || r.Columns.size() != count) return result;
  for (size_t i = 0; i < count; ++i)
    if (l.Columns[i].Width != r.Columns[i].Width || l.Columns[i].Spacing != r.Columns[i].Spacing)
      return result;
  result->ChangeColumnCount(static_cast<int32_t>(count));
  // The entries come from ChangeColumnCount, so the copy is limited to as many as it really made.
  const size_t common = std::min(count, result->Columns.size());
  for (size_t i = 0; i < common; ++i) {
    result->Columns[i].Width = l.Columns[i].Width;
    result->Columns[i].Spacing = l.Columns[i].Spacing;
  }
  return result;
}

}  // namespace qv::wp
