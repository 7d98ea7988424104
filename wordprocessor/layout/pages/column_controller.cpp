// The column controllers.
#include "wordprocessor/layout/pages/column_controller.h"

#include "wordprocessor/layout/pages/page_area_controller.h"
#include "wordprocessor/layout/pages/page_controller.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_bounds_calculators.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

// Hands out columns in two ways. The fixed controller makes an equal column on each call and
// touches no page area. The column controller works from two pieces of state: columnsBounds_, the
// rectangles cut for the current section, and nextColumnIndex_, the rectangle the next call will
// use, where 0 means that a new page area is needed first. GetNextColumn moves that index on and
// wraps it, while the reset and restart methods set both so that the next call carries on at the
// right place.
Column* FixedColumnController::GetNextColumn(Column*, bool) {
  auto* column = new Column();
  column->Bounds = bounds_;
  columns_.Add(column);
  return column;
}

ColumnController::ColumnController(PageAreaController& pageAreaController)
    : pageAreaController_(pageAreaController) {}

ColumnController::~ColumnController() = default;

ColumnCollection* ColumnController::Columns() const {
  PageAreaCollection* areas = pageAreaController_.Areas();
  PageArea* area = areas ? areas->Last() : nullptr;
  return area ? &area->Columns() : nullptr;
}

int32_t ColumnController::PageLastRunIndex() const {
  return pageAreaController_.GetPageController().PageLastRunIndex();
}

void ColumnController::SetPageLastRunIndex(int32_t runIndex) {
  pageAreaController_.GetPageController().SetPageLastRunIndex(runIndex);
}

std::unique_ptr<ColumnsBoundsCalculator> ColumnController::CreateColumnBoundsCalculator() const {
  DocumentModel* model = pageAreaController_.GetPageController().GetDocumentModel();
  return std::make_unique<ColumnsBoundsCalculator>(model ? model->ToDocumentLayoutUnitConverter()
                                                         : nullptr);
}

// Without a current section the previous rectangles stay as they are.
void ColumnController::CreateColumnBounds() {
  Section* section = pageAreaController_.GetPageController().CurrentSection();
  if (!section) return;
  columnsBounds_ =
      CreateColumnBoundsCalculator()->Calculate(*section, pageAreaController_.CurrentAreaBounds());
}

// The index is not checked, so it must be below the size of columnsBounds_.
core::Rect ColumnController::CalculateColumnBoundsCore(int32_t columnIndex) const {
  return columnsBounds_[static_cast<size_t>(columnIndex)];
}

core::Rect ColumnController::CalculateColumnBounds(int32_t columnIndex) const {
  core::Rect bounds = CalculateColumnBoundsCore(columnIndex);
  const core::Rect area = pageAreaController_.CurrentAreaBounds();
  bounds.Top = area.Top;
  bounds.Bottom = area.Bottom;
  return bounds;
}

// Keeps the index only for a Column start with an unchanged column count: with two columns before
// and after, index 1 stays and the section begins in the second column. The count compared is that
// of the stored rectangles, so BeginSectionFormatting must call this before it rebuilds them.
void ColumnController::ApplySectionStart(Section& section) {
  if (section.GeneralSettings().StartType() != RichTextSectionStartType::Column ||
      TopLevelColumnsCount() != std::max(1, section.Columns().ColumnCount()))
    nextColumnIndex_ = 0;
}

void ColumnController::BeginSectionFormatting(Section& section) {
  ApplySectionStart(section);
  CreateColumnBounds();
}

void ColumnController::Reset(Section& section) {
  nextColumnIndex_ = 0;
  // With the list empty the count is 0, which never equals a section's count of at least 1, so
  // ApplySectionStart leaves the index at 0.
  columnsBounds_.clear();
  BeginSectionFormatting(section);
}

Column* ColumnController::GetNextColumn(Column*, bool keepFloatingObjects) {
  if (nextColumnIndex_ == 0) pageAreaController_.GetNextPageArea(keepFloatingObjects);
  // Done after the area request, because the rectangles are cut from the current area's bounds.
  if (columnsBounds_.empty()) CreateColumnBounds();
  auto* column = new Column();
  column->Bounds = CalculateColumnBounds(nextColumnIndex_);
  // With three columns the index runs 0, 1, 2, 0; the lower limit of 1 avoids a division by zero.
  nextColumnIndex_ = (nextColumnIndex_ + 1) % std::max<int32_t>(1, TopLevelColumnsCount());
  if (ColumnCollection* columns = Columns()) columns->Add(column);
  GenerateNewColumn.Invoke();
  return column;
}

Column* ColumnController::GetPreviousColumn(Column* column) {
  ColumnCollection* columns = Columns();
  if (!columns || !column) return nullptr;
  for (int32_t i = 1; i < columns->Count(); ++i)
    if ((*columns)[i] == column) return (*columns)[i - 1];
  return nullptr;
}

CompleteFormattingResult ColumnController::CompleteCurrentColumnFormatting(Column* column) {
  // An index above 0 means that the area still has columns to fill, so only its last column
  // completes it. With one column the index is always 0 here.
  if (nextColumnIndex_ > 0 || !column) return CompleteFormattingResult::Success;
  return pageAreaController_.CompleteCurrentAreaFormatting();
}

void ColumnController::RestartFormattingFromTheMiddleOfSection(Section&,
                                                               int32_t currentColumnIndex) {
  CreateColumnBounds();
  // Column 0 of two leads to index 1; column 1 of two wraps to 0, so the next call asks for a new
  // area.
  nextColumnIndex_ = (currentColumnIndex + 1) % std::max<int32_t>(1, TopLevelColumnsCount());
}

void ColumnController::RestartFormattingFromTheStartOfSection(Section& section,
                                                              int32_t currentColumnIndex) {
  RestartFormattingFromTheMiddleOfSection(section, currentColumnIndex);
  ApplySectionStart(section);
}

void ColumnController::ClearInvalidatedContent(FormatterPosition position) {
  ColumnCollection* columns = Columns();
  if (!columns) return;
  int32_t low = 0;
  int32_t high = columns->Count() - 1;
  int32_t found = -1;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    const Column& column = *(*columns)[mid];
    // Columns are searched by halves, so they must be in document order; a position equal to a
    // column's first or last one counts as inside.
    if (position < column.GetFirstFormatterPosition()) {
      high = mid - 1;
    } else if (column.GetLastFormatterPosition() < position) {
      low = mid + 1;
    } else {
      found = mid;
      break;
    }
  }
  // When no column holds the position, low is the first column starting after it, and that one is
  // kept too. A position between columns 1 and 2 of four deletes only column 3.
  const int32_t index = found >= 0 ? found : low;
  if (index + 1 < columns->Count()) columns->DeleteFrom(index + 1);
}

void ColumnController::RemoveGeneratedColumn(Column*) {
  ColumnCollection* columns = Columns();
  if (!columns) return;
  if (!columns->Empty()) columns->Delete(columns->Count() - 1);
  if (columns->Empty()) pageAreaController_.RemoveLastPageArea();
}

}  // namespace qv::wp
