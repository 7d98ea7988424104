// Filling from a source block: repeated, and continued where it holds series.
#include "spreadsheet/model/auto_fill.h"

#include <algorithm>

#include "spreadsheet/model/auto_fill_series.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

void CopyCellForFill(SpreadSheetTableView& view, int32_t sourceRow, int32_t sourceColumn,
                     int32_t targetRow, int32_t targetColumn) {
  if (!IsValidCell(targetRow, targetColumn)) return;
  SpreadSheetCell* source = view.GetCell(sourceRow, sourceColumn);
  if (!source) {
    if (SpreadSheetCell* target = view.GetCell(targetRow, targetColumn)) {
      target->Clear();
      target->SetStyleHandle(view.GetCellStyleHandle(sourceRow, sourceColumn));
    }
    return;
  }
  view.CreateCell(targetRow, targetColumn)->Assign(*source);
}

// ---- Auto-fill ----------------------------------------------------------------------------

SpreadSheetTableViewAutoFillingHelper::SpreadSheetTableViewAutoFillingHelper(
    SpreadSheetTableView* view)
    : SpreadSheetCustomTableViewHelper(view) {
  BeginProcessing();
}

SpreadSheetTableViewAutoFillingHelper::~SpreadSheetTableViewAutoFillingHelper() {
  EndProcessing();
}

void SpreadSheetTableViewAutoFillingHelper::BeginProcessing() {
  History().BeginAction(&SpreadSheetHistoryAutoFillAction::Create);
}

void SpreadSheetTableViewAutoFillingHelper::EndProcessing() {
  History().EndAction();
}

void SpreadSheetTableViewAutoFillingHelper::Fill(const Area& source, Direction direction,
                                                 int32_t count) {
  if (count <= 0 || direction == Direction::dirNone) return;
  SpreadSheetTableView& view = *View();
  // The source cut to the used range.
  const Area used = view.Dimensions();
  const Area s{source.Left, source.Top, std::min(source.Right, used.Right),
               std::min(source.Bottom, used.Bottom)};
  if (!IsValidArea(s)) return;
  Area target = s;
  switch (direction) {
    case Direction::dirRight:
      target = Area{s.Right + 1, s.Top, s.Right + count, s.Bottom};
      break;
    case Direction::dirLeft:
      target = Area{s.Left - count, s.Top, s.Left - 1, s.Bottom};
      break;
    case Direction::dirDown:
      target = Area{s.Left, s.Bottom + 1, s.Right, s.Bottom + count};
      break;
    case Direction::dirUp:
      target = Area{s.Left, s.Top - count, s.Right, s.Top - 1};
      break;
    case Direction::dirNone:
      return;
  }
  target = NormalizeArea(target);
  if (!IsValidArea(target)) return;
  view.CheckCanModifyDataInArea(SpreadSheetCellsModificationMode::cmmReplace, target);
  SpreadSheetAutoFillingRanges ranges(view, s, direction);
  // Line by line away from the source.
  const bool horizontal = direction == Direction::dirRight || direction == Direction::dirLeft;
  const bool backward = direction == Direction::dirLeft || direction == Direction::dirUp;
  const int32_t lines =
      horizontal ? target.Right - target.Left + 1 : target.Bottom - target.Top + 1;
  for (int32_t k = 0; k < lines; ++k) {
    const int32_t line = horizontal ? (backward ? target.Right - k : target.Left + k)
                                    : (backward ? target.Bottom - k : target.Top + k);
    if (horizontal)
      for (int32_t row = target.Top; row <= target.Bottom; ++row) ranges.ApplyTo(row, line);
    else
      for (int32_t column = target.Left; column <= target.Right; ++column)
        ranges.ApplyTo(line, column);
  }
  view.Pack();
}

// ---- Fill down or right -------------------------------------------------------------------

SpreadSheetTableViewFillCellsHelper::SpreadSheetTableViewFillCellsHelper(SpreadSheetTableView* view)
    : SpreadSheetCustomTableViewHelper(view) {
  BeginProcessing();
}

SpreadSheetTableViewFillCellsHelper::~SpreadSheetTableViewFillCellsHelper() {
  EndProcessing();
}

void SpreadSheetTableViewFillCellsHelper::BeginProcessing() {
  History().BeginAction(&SpreadSheetHistoryFillCellsAction::Create);
}

void SpreadSheetTableViewFillCellsHelper::EndProcessing() {
  History().EndAction();
}

void SpreadSheetTableViewFillCellsHelper::FillCells(bool toDown) {
  SpreadSheetTableView& view = *View();
  if (view.Selection().Count() != 1)
    throw SpreadSheetError(SpreadSheetText(u"sqeSpreadSheetMultipleSelection"));
  Area a = NormalizeArea(view.Selection().GetArea());
  // Whole rows or columns stop at the used area.
  const Area used = view.Dimensions();
  a.Right = std::min(a.Right, std::max(used.Right, a.Left));
  a.Bottom = std::min(a.Bottom, std::max(used.Bottom, a.Top));
  Area target = toDown ? Area{a.Left, a.Top + 1, a.Right, a.Bottom}
                       : Area{a.Left + 1, a.Top, a.Right, a.Bottom};
  if (!IsValidArea(target)) return;
  view.CheckCanModifyDataInArea(SpreadSheetCellsModificationMode::cmmReplace, target);
  for (int32_t row = target.Top; row <= target.Bottom; ++row)
    for (int32_t column = target.Left; column <= target.Right; ++column)
      CopyCellForFill(view, toDown ? a.Top : row, toDown ? column : a.Left, row, column);
}

}  // namespace qv::sheet
