// Filling from a source block: repeated, and continued where it holds series.
#include "spreadsheet/model/auto_fill.h"

#include <algorithm>

#include "core/stream.h"
#include "spreadsheet/model/auto_fill_series.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/clipboard_helper.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

// Writes copies of a source block into other cells: outward from one of its sides with its series
// continued, or across the selected areas from a first row or column. Each helper opens a history
// action in its constructor and closes it in its destructor, so all fills made during its lifetime
// share that action. Fill works out the target strip and passes its cells one by one to
// SpreadSheetAutoFillingRanges, whose patterns count as they go, so the order of visits decides
// the values. FillCells pastes native clipboard content line by line and falls back on
// CopyCellForFill, which the series code also uses for its plain copies.
void CopyCellForFill(SpreadSheetTableView& view, int32_t sourceRow, int32_t sourceColumn,
                     int32_t targetRow, int32_t targetColumn) {
  if (!IsValidCell(targetRow, targetColumn)) return;
  SpreadSheetCell* source = view.GetCell(sourceRow, sourceColumn);
  if (!source) {
    // An empty source creates no target cell; a cell that is already there is emptied. The style
    // is looked up by position because there is no source cell to take it from.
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
  // Called here because a virtual call made while the base is being constructed would not reach
  // this class's override.
  BeginProcessing();
}

SpreadSheetTableViewAutoFillingHelper::~SpreadSheetTableViewAutoFillingHelper() {
  // Runs on stack unwinding too, so the history action is closed even when Fill throws.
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
  // Left and Top stay as given, so a source wholly past the used cells comes out with Right below
  // Left or Bottom below Top, ahead of the validity test.
  const Area s{source.Left, source.Top, std::min(source.Right, used.Right),
               std::min(source.Bottom, used.Bottom)};
  if (!IsValidArea(s)) return;
  Area target = s;
  // `count` is measured from the cut source, not from the area passed in. Source rows 1 to 3
  // filled down by 5 give target rows 4 to 8; whole columns used down to row 9 start filling at
  // row 10.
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
  // The whole target is checked before the first cell is written.
  view.CheckCanModifyDataInArea(SpreadSheetCellsModificationMode::cmmReplace, target);
  // Built once per fill: the constructor reads the source into patterns, and these keep their
  // position from one ApplyTo call to the next.
  SpreadSheetAutoFillingRanges ranges(view, s, direction);
  // Line by line away from the source.
  const bool horizontal = direction == Direction::dirRight || direction == Direction::dirLeft;
  const bool backward = direction == Direction::dirLeft || direction == Direction::dirUp;
  const int32_t lines =
      horizontal ? target.Right - target.Left + 1 : target.Bottom - target.Top + 1;
  // The line nearest the source comes first, since a pattern hands out its next value at each
  // call. With 10 and 20 in rows 5 and 6 filled up by 3, the visits go to rows 4, 3 and 2, which
  // receive 0, -10 and -20.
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
  SpreadSheetTableViewSelection& selection = view.Selection();
  // Taken as a list of its own before any filling, because the overload for one area moves the
  // selection while it pastes.
  const std::vector<Area> areas = selection.ToRectList();
  if (areas.empty()) return;
  core::MemoryStream saved;
  {
    Writer writer(saved);
    selection.SaveToStream(writer);
  }
  const std::vector<uint8_t> stored = saved.Data();
  view.BeginUpdate();
  // Both ways out restore the selection and then call EndUpdate, so BeginUpdate stays paired when
  // a fill throws; the exception goes on to the caller.
  try {
    for (const Area& area : areas) FillCells(area, toDown);
  } catch (...) {
    selection.LoadFromBytes(stored);
    view.EndUpdate();
    throw;
  }
  selection.LoadFromBytes(stored);
  view.EndUpdate();
}

void SpreadSheetTableViewFillCellsHelper::FillCells(const Area& area, bool toDown) {
  SpreadSheetTableView& view = *View();
  Area a = NormalizeArea(area);
  // Whole rows or columns stop at the used area.
  const Area used = view.Dimensions();
  // An area counts as whole when it runs from index 0 to the last possible one. With the used
  // range ending at column 7, it shrinks to columns 0 to 7; the max keeps at least one column when
  // nothing is used.
  if (a.Left == 0 && a.Right >= kMaxColumnIndex) a.Right = std::max(used.Right, a.Left);
  if (a.Top == 0 && a.Bottom >= kMaxRowIndex) a.Bottom = std::max(used.Bottom, a.Top);
  Area source, target;
  // Rows 3 to 6 give source row 3 and target rows 4 to 6; row 3 alone gives source row 2 and
  // target row 3. Row 0 alone would need row -1, a case left to the validity test below. Source
  // and target never overlap, so clearing the target leaves the source intact.
  if (toDown) {
    source = a.Bottom > a.Top ? Area{a.Left, a.Top, a.Right, a.Top}
                              : Area{a.Left, a.Top - 1, a.Right, a.Top - 1};
    target = a.Bottom > a.Top ? Area{a.Left, a.Top + 1, a.Right, a.Bottom} : a;
  } else {
    source = a.Right > a.Left ? Area{a.Left, a.Top, a.Left, a.Bottom}
                              : Area{a.Left - 1, a.Top, a.Left - 1, a.Bottom};
    target = a.Right > a.Left ? Area{a.Left + 1, a.Top, a.Right, a.Bottom} : a;
  }
  if (!IsValidArea(source) || !IsValidArea(target)) return;
  view.CheckCanModifyDataInArea(SpreadSheetCellsModificationMode::cmmReplace, target);
  const SpreadSheetCustomClipboardFormat* native =
      SpreadSheetTableViewClipboardHelper::NativeFormat();
  // Built once, before the target is cleared, and reused for each pasted line.
  SpreadSheetClipboardDataPtr content =
      native ? native->Build(source, nullptr, view, SpreadSheetClipboardCopyMode::ccmCopy)
             : nullptr;
  if (!content) {
    // Without the clipboard formats: cell by cell.
    for (int32_t row = target.Top; row <= target.Bottom; ++row)
      for (int32_t column = target.Left; column <= target.Right; ++column)
        CopyCellForFill(view, toDown ? source.Top : row, toDown ? column : source.Left, row,
                        column);
    return;
  }
  view.MergedCells().DeleteItemsInArea(target, true);
  view.ClearCellsCore(
      target, static_cast<uint8_t>(SpreadSheetTableViewClearCellsOption::ccoValues) |
                  static_cast<uint8_t>(SpreadSheetTableViewClearCellsOption::ccoHyperlinks) |
                  static_cast<uint8_t>(SpreadSheetTableViewClearCellsOption::ccoComments) |
                  static_cast<uint8_t>(SpreadSheetTableViewClearCellsOption::ccoStyles));
  const int32_t first = toDown ? target.Top : target.Left;
  const int32_t last = toDown ? target.Bottom : target.Right;
  // The source is one row high (or one column wide), so one paste at the start of each target line
  // covers that line.
  for (int32_t line = first; line <= last; ++line) {
    const int32_t row = toDown ? line : target.Top, column = toDown ? target.Left : line;
    // Moves the selection with each line, which is why the overload for the whole selection saves
    // and restores it; a direct call to this one leaves the last pasted line selected. SelectCell
    // takes the row first, while the paste point takes the column first.
    view.Selection().SelectCell(row, column);
    content->Paste(view, {column, row}, kDefaultClipboardPasteOptions);
  }
}

}  // namespace qv::sheet
