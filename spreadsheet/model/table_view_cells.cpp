// The worksheet's cell operations: checks, clearing, deleting and inserting, filling, array
// formula entry, comments deletion and the absolute geometry drawing objects use.
#include <algorithm>
#include <vector>

#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/auto_fill.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/cells_modification.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

using ShiftKind = SpreadSheetCellsModification;
using CheckMode = SpreadSheetCellsModificationMode;
using ConflictResolution = SpreadSheetTableViewMergedCellsConflictResolution;
using ClearOption = SpreadSheetTableViewClearCellsOption;

[[noreturn]] void RaiseArrayError() {
  throw SpreadSheetCannotChangePartOfArrayError(
      SpreadSheetText(u"sqeSpreadSheetCannotChangePartOfArray"));
}

[[noreturn]] void RaiseMultipleSelection() {
  throw SpreadSheetError(SpreadSheetText(u"sqeSpreadSheetMultipleSelection"));
}

// What an operation on the area can move.
Area AffectedArea(const Area& a, ShiftKind m) {
  // Cell shifts reach from the area to the sheet's far edge, while column and row shifts take the
  // whole band. For columns 2 to 3 on rows 5 to 6, cmShiftCellsHorizontally gives columns 2 to the
  // last on rows 5 to 6, and cmShiftColumns gives columns 2 to 3 on every row. The corners are
  // used as they are, so the area has to be normalized first.
  switch (m) {
    case ShiftKind::cmShiftCellsHorizontally:
      return Area{a.Left, a.Top, kMaxColumnIndex, a.Bottom};
    case ShiftKind::cmShiftCellsVertically:
      return Area{a.Left, a.Top, a.Right, kMaxRowIndex};
    case ShiftKind::cmShiftColumns:
      return Area{a.Left, 0, a.Right, kMaxRowIndex};
    case ShiftKind::cmShiftRows:
      return Area{0, a.Top, kMaxColumnIndex, a.Bottom};
  }
  // Reached only by a value outside the four kinds; the area then stands for itself.
  return a;
}

// Runs the body inside the sheet's update.
template <typename Body>
void InSheetUpdate(SpreadSheetTableView* sheet, Body&& body) {
  // BeginUpdate stands before the try, so the handler's EndUpdate answers only a begin that went
  // through. Updates nest: ClearCells opens one and ClearCellsCore another inside it, so each
  // exit, by return or by throw, has to close exactly its own.
  sheet->BeginUpdate();
  try {
    body();
  } catch (...) {
    sheet->EndUpdate();
    throw;
  }
  sheet->EndUpdate();
}

// Runs the body inside one history step of the kind.
template <typename Body>
void InHistoryAction(SpreadSheetHistory& history, SpreadSheetHistoryActionClass kind, Body&& body) {
  // The step is closed on a throw as well; left open, it would draw later, unrelated changes into
  // itself. The exception travels on to the caller, and nothing here rolls back what the body had
  // already changed.
  history.BeginAction(kind);
  try {
    body();
  } catch (...) {
    history.EndAction();
    throw;
  }
  history.EndAction();
}

}  // namespace

// ---- Checks -------------------------------------------------------------------------------

bool SpreadSheetTableView::CanModifyDataInArrayFormulaArea(const Area& area, CheckMode mode) {
  // Replacing a single cell is let through even inside a larger array. AddArrayFormula relies on
  // this and widens its own area to the array it meets. Clearing or deleting that same cell gets
  // no such exemption.
  if (mode == CheckMode::cmmReplace && IsSingleCellArea(area)) return true;
  const Area a = NormalizeArea(area);
  bool ok = true;
  // An array may lie wholly outside the area or wholly inside it; only a partial overlap is a
  // conflict. With an array on rows 1 to 3 of a column, clearing rows 0 to 5 of that column passes
  // and clearing rows 2 to 5 fails. Returning ok asks the enumeration to stop at the first
  // conflict.
  SpreadSheet()->FormulaController().EnumArrayFormulas(this, [&](SpreadSheetCustomFormula* f) {
    const Area fa = f->ArrayFormulaArea();
    if (AreasIntersect(fa, a) && !AreaContainsArea(a, fa)) ok = false;
    return ok;
  });
  return ok;
}

void SpreadSheetTableView::CheckCanModifyDataInArea(CheckMode mode, const Area& area) {
  // A locked state other than 0 refuses the area here, which is stricter than CanClearCells, where
  // only state 1 does. Protection is tested before arrays, so an area that breaks both rules
  // reports the protection error.
  if (!SpreadSheet()->OptionsBehavior().Editing ||
      (OptionsProtection().Protected() && GetLockedStateOfCellsInArea(NormalizeArea(area)) != 0))
    throw SpreadSheetProtectionError(SpreadSheetText(u"sqeSpreadSheetProtectedCell"));
  if (!CanModifyDataInArrayFormulaArea(area, mode)) RaiseArrayError();
}

bool SpreadSheetTableView::CanModifyDataInArea(const Area& area, CheckMode mode) {
  // The rules live in the throwing check alone; this form turns an exception of whatever type into
  // false.
  try {
    CheckCanModifyDataInArea(mode, area);
  } catch (...) {
    return false;
  }
  return true;
}

bool SpreadSheetTableView::CanModifyDataInArea(StringView area, CheckMode mode) {
  // An exception from reading the reference is also answered with false, so a caller cannot tell a
  // malformed reference from a protected area.
  try {
    return CanModifyDataInArea(AreaFromReference(area), mode);
  } catch (...) {
    return false;
  }
}

bool SpreadSheetTableView::CanClearCells(const Area& area) const {
  // Only state 1 refuses the whole area. Other states pass because ClearCellsCore looks at the
  // cells again and leaves the locked ones alone, so a partly locked area can still have its
  // unlocked cells cleared.
  if (!SpreadSheet()->OptionsBehavior().Editing) return false;
  return !(OptionsProtection().Protected() &&
           GetLockedStateOfCellsInArea(NormalizeArea(area)) == 1);
}

bool SpreadSheetTableView::CanClearCells() const {
  return CanClearCells(Selection().GetArea());
}

// ---- Clearing -----------------------------------------------------------------------------

void SpreadSheetTableView::ClearCells(const Area& area,
                                      SpreadSheetTableViewClearCellsOptions options) {
  // A refusal or an empty option set ends quietly, while an array that would be cut in two throws
  // from ClearCellsCore. Pack runs after the core and within the same update; callers that go
  // straight to ClearCellsCore, as MergeSelected does, get no packing.
  if (!CanClearCells(area) || options == 0) return;
  InSheetUpdate(this, [&] {
    ClearCellsCore(area, options);
    Pack();
  });
}

void SpreadSheetTableView::ClearCellsCore(const Area& area,
                                          SpreadSheetTableViewClearCellsOptions options) {
  if (!CanClearCells(area) || options == 0) return;
  const Area a = NormalizeArea(area);
  InSheetUpdate(this, [&] {
    // Tested before the first change, so a throw leaves hyperlinks, comments and cells as they
    // were.
    if (!CanModifyDataInArrayFormulaArea(a, CheckMode::cmmClear)) RaiseArrayError();
    if (HasOption(options, ClearOption::ccoHyperlinks)) Hyperlinks().DeleteInArea(a);
    if (HasOption(options, ClearOption::ccoComments)) DeleteComments(a);
    if (HasOption(options, ClearOption::ccoValues) || HasOption(options, ClearOption::ccoStyles) ||
        HasOption(options, ClearOption::ccoFreeCellInstances)) {
      const bool isProtected = OptionsProtection().Protected();
      std::vector<SpreadSheetCell*> cells;
      // The cells are gathered before one is touched, since deleting a cell during the walk could
      // pull away what the walk stands on.
      Rows().ForEachCell(a, [&](SpreadSheetCell* cell) { cells.push_back(cell); });
      for (SpreadSheetCell* cell : cells) {
        if (isProtected && HasState(cell->StyleHandle()->States(), SpreadSheetCellState::csLocked))
          continue;
        // Freeing the cell takes its value and style along, so this option overrides the two
        // below, and the loop must move on without using the deleted pointer.
        if (HasOption(options, ClearOption::ccoFreeCellInstances)) {
          delete cell;
          continue;
        }
        if (HasOption(options, ClearOption::ccoValues)) cell->Clear();
        if (HasOption(options, ClearOption::ccoStyles)) {
          cell->SetStyleHandle(SpreadSheet()->CellStyles().DefaultStyle());
          // Only unlocked cells get this far on a protected sheet. The default style may not carry
          // that, so the unlocked mark is set again; otherwise clearing the formats could lock the
          // user out of the cell.
          if (isProtected) {
            cell->Style().SetLocked(false);
            cell->Dormant();
          }
        }
      }
      DimensionChanged();
      AddChanges({SpreadSheetChange::sscData, SpreadSheetChange::sscStyle,
                  SpreadSheetChange::sscDimension, SpreadSheetChange::sscModified});
    }
  });
}

void SpreadSheetTableView::ClearCells(const Area& area, bool clearValues, bool clearFormats) {
  // Clearing values takes the hyperlinks along, and comments stay in either case. With both flags
  // false the set remains 0 and ClearCells returns without a change.
  SpreadSheetTableViewClearCellsOptions options = 0;
  if (clearFormats) options |= static_cast<uint8_t>(ClearOption::ccoStyles);
  if (clearValues)
    options |= static_cast<uint8_t>(ClearOption::ccoValues) |
               static_cast<uint8_t>(ClearOption::ccoHyperlinks);
  ClearCells(area, options);
}

void SpreadSheetTableView::ClearCells(StringView area, bool clearValues, bool clearFormats) {
  ClearCells(AreaFromReference(area), clearValues, clearFormats);
}

void SpreadSheetTableView::ClearCellValues() {
  // All areas are checked before the first is cleared, so a conflict in the last one leaves the
  // others whole. Each is judged alone: an array covered only by two selected areas together is
  // still refused.
  const std::vector<Area> areas = Selection().ToRectList();
  for (const Area& a : areas)
    if (!CanModifyDataInArrayFormulaArea(a, CheckMode::cmmClear)) RaiseArrayError();
  InHistoryAction(SpreadSheet()->History(), &SpreadSheetHistoryClearCellsAction::Create, [&] {
    InSheetUpdate(this, [&] {
      for (const Area& a : areas) ClearCells(a, true, false);
    });
  });
}

void SpreadSheetTableView::DeleteAllCells() {
  // Returning here when there are no rows keeps an empty step out of the history.
  if (!Rows().First() || !CanDelete()) return;
  InHistoryAction(SpreadSheet()->History(), &SpreadSheetHistoryDeleteCellsAction::Create, [&] {
    InSheetUpdate(this, [&] {
      // The row items stay in the list and only their cells are freed, so Next can still be read
      // after the inner deletions.
      for (SpreadSheetTableRow* row = Rows().First(); row; row = row->Next()) {
        std::vector<SpreadSheetCell*> cells;
        row->EnumCells([&](SpreadSheetCell* cell) { cells.push_back(cell); });
        for (SpreadSheetCell* cell : cells) delete cell;
      }
      MergedCells().Clear();
      ConditionalFormatting().Clear();
      Columns().Groups().DeleteAll();
      Rows().Groups().DeleteAll();
      DimensionChanged();
      AddChanges({SpreadSheetChange::sscData, SpreadSheetChange::sscDimension,
                  SpreadSheetChange::sscModified});
    });
  });
}

void SpreadSheetTableView::DeleteComments(const Area& area) {
  std::vector<SpreadSheetCommentContainer*> comments;
  Containers().EnumCommentContainers(area, [&](SpreadSheetCommentContainer* c) {
    comments.push_back(c);
    return true;
  });
  // Leaves before a history step is opened, so an area without comments adds nothing to undo.
  if (comments.empty()) return;
  // Highest index first: taking an item out of an indexed list shifts only those behind it.
  // Comments at 2, 5 and 7 go as 7, 5, 2, and the ones still waiting keep their index.
  std::sort(comments.begin(), comments.end(),
            [](SpreadSheetCommentContainer* a, SpreadSheetCommentContainer* b) {
              return a->Index() > b->Index();
            });
  InHistoryAction(SpreadSheet()->History(), &SpreadSheetHistoryDeleteCommentsAction::Create, [&] {
    for (SpreadSheetCommentContainer* c : comments) delete c;
  });
}

// ---- Permissions --------------------------------------------------------------------------

bool SpreadSheetTableView::CanDelete(ShiftKind modification) const {
  // Each denied permission leaves one kind open: without AllowDeleteColumns only cmShiftRows
  // passes, without AllowDeleteRows only cmShiftColumns. Shifting cells therefore needs both
  // permissions, and with both denied no kind passes.
  if (!IsDeletingAllowed()) return false;
  const SpreadSheetSheetProtectionOptions& p = OptionsProtection();
  if (!p.ActualPermission(SpreadSheetSheetPermission::AllowDeleteColumns) &&
      modification != ShiftKind::cmShiftRows)
    return false;
  if (!p.ActualPermission(SpreadSheetSheetPermission::AllowDeleteRows) &&
      modification != ShiftKind::cmShiftColumns)
    return false;
  return true;
}

bool SpreadSheetTableView::CanDelete() const {
  // Judges the selection instead of a given kind. An area across all columns counts as whole rows
  // and needs no column permission; one across all rows counts as whole columns and needs no row
  // permission. A plain block of cells needs both.
  if (!IsDeletingAllowed()) return false;
  const SpreadSheetSheetProtectionOptions& p = OptionsProtection();
  const Area a = Selection().GetArea();
  if (!p.ActualPermission(SpreadSheetSheetPermission::AllowDeleteColumns) &&
      !(a.Left == 0 && a.Right >= kMaxColumnIndex))
    return false;
  if (!p.ActualPermission(SpreadSheetSheetPermission::AllowDeleteRows) &&
      !(a.Top == 0 && a.Bottom >= kMaxRowIndex))
    return false;
  return true;
}

// Follows the same scheme as CanDelete, with the insert permissions: a shift of cells needs both,
// whole rows or whole columns just their own.
bool SpreadSheetTableView::CanInsert(ShiftKind modification) const {
  if (!IsInsertingAllowed()) return false;
  const SpreadSheetSheetProtectionOptions& p = OptionsProtection();
  if (!p.ActualPermission(SpreadSheetSheetPermission::AllowInsertColumns) &&
      modification != ShiftKind::cmShiftRows)
    return false;
  if (!p.ActualPermission(SpreadSheetSheetPermission::AllowInsertRows) &&
      modification != ShiftKind::cmShiftColumns)
    return false;
  return true;
}

bool SpreadSheetTableView::CanInsert() const {
  if (!IsInsertingAllowed()) return false;
  const SpreadSheetSheetProtectionOptions& p = OptionsProtection();
  const Area a = Selection().GetArea();
  if (!p.ActualPermission(SpreadSheetSheetPermission::AllowInsertColumns) &&
      !(a.Left == 0 && a.Right >= kMaxColumnIndex))
    return false;
  if (!p.ActualPermission(SpreadSheetSheetPermission::AllowInsertRows) &&
      !(a.Top == 0 && a.Bottom >= kMaxRowIndex))
    return false;
  return true;
}

// ---- Deleting and inserting ---------------------------------------------------------------

void SpreadSheetTableView::DeleteCells(const Area& area, ShiftKind modification,
                                       ConflictResolution resolution) {
  // A missing permission ends the call quietly; an array that would be torn throws. The test
  // covers all that moves, not just the deleted cells: deleting row 4, column 2 with
  // cmShiftCellsHorizontally is refused if an array lies on rows 4 to 5, columns 5 to 6, because
  // only its upper half would move.
  if (!CanDelete(modification)) return;
  if (!CanModifyDataInArrayFormulaArea(AffectedArea(NormalizeArea(area), modification),
                                       CheckMode::cmmDelete))
    RaiseArrayError();
  SpreadSheetTableViewDeleteCellsHelper helper(this);
  helper.SetModification(modification);
  helper.SetMergedCellsConflictResolution(resolution);
  helper.Process(area);
}

void SpreadSheetTableView::DeleteCells(StringView area, ShiftKind modification,
                                       ConflictResolution resolution) {
  DeleteCells(AreaFromReference(area), modification, resolution);
}

namespace {

// The selection's one area and the modification it implies or the chooser gives; false
// when the operation ends here.
bool SelectionModification(SpreadSheetTableView& sheet, bool deleting, Area& area,
                           ShiftKind& modification) {
  // Full height is tested before full width, so a selection of the entire sheet is handled as
  // columns. These two cases settle the kind without asking; for a smaller area the chooser has to
  // decide.
  if (sheet.Selection().Count() != 1) RaiseMultipleSelection();
  area = sheet.Selection().Items(0);
  if (area.Top == 0 && area.Bottom >= kMaxRowIndex) {
    modification = ShiftKind::cmShiftColumns;
    return true;
  }
  if (area.Left == 0 && area.Right >= kMaxColumnIndex) {
    modification = ShiftKind::cmShiftRows;
    return true;
  }
  // Without a chooser the operation ends here; the cmShiftCellsVertically set by the callers is
  // just the value handed to the chooser, not a fallback.
  return sheet.CellsModificationChooser && sheet.CellsModificationChooser(deleting, modification);
}

}  // namespace

void SpreadSheetTableView::DeleteCells() {
  if (!CanDelete()) return;
  Area area;
  ShiftKind modification = ShiftKind::cmShiftCellsVertically;
  if (!SelectionModification(*this, true, area, modification)) return;
  DeleteCells(area, modification, ConflictResolution::mccrShowConfirmation);
}

void SpreadSheetTableView::DeleteColumns(int32_t startColumn, int32_t count) {
  // Row 0 stands in for the full height, since AffectedArea ignores the rows for cmShiftColumns.
  // DeleteColumns(2, 3) passes columns 2 to 4. A merged-cell conflict is to raise an exception
  // here, where the selection-based DeleteCells asks for confirmation.
  DeleteCells(Area{startColumn, 0, startColumn + count - 1, 0}, ShiftKind::cmShiftColumns,
              ConflictResolution::mccrRaiseException);
}

void SpreadSheetTableView::DeleteRows(int32_t startRow, int32_t count) {
  DeleteCells(Area{0, startRow, 0, startRow + count - 1}, ShiftKind::cmShiftRows,
              ConflictResolution::mccrRaiseException);
}

void SpreadSheetTableView::InsertCells(const Area& area, ShiftKind modification,
                                       ConflictResolution resolution) {
  if (!CanInsert(modification)) return;
  const Area a = NormalizeArea(area);
  const Area affected = AffectedArea(a, modification);
  bool ok = true;
  // The value of ok is assigned afresh for each formula, so the enumeration has to stop at the
  // first false; a later array would otherwise overwrite the conflict.
  SpreadSheet()->FormulaController().EnumArrayFormulas(this, [&](SpreadSheetCustomFormula* f) {
    const Area fa = f->ArrayFormulaArea();
    switch (modification) {
      case ShiftKind::cmShiftColumns:
        // An array may start at or after the insertion column and move as a whole, or end before
        // it and stay. Inserting at column 3 accepts arrays on columns 3 to 5 or 1 to 2 and
        // refuses one on columns 2 to 4, which would be split.
        ok = fa.Left >= a.Left || fa.Right < a.Left;
        break;
      case ShiftKind::cmShiftRows:
        ok = fa.Top >= a.Top || fa.Bottom < a.Top;
        break;
      default:
        // Here only the cells up to the sheet's edge move, so an array must lie entirely within
        // that strip or entirely out of it.
        ok = !AreasIntersect(fa, affected) || AreaContainsArea(affected, fa);
        break;
    }
    return ok;
  });
  if (!ok) RaiseArrayError();
  SpreadSheetTableViewInsertCellsHelper helper(this);
  helper.SetModification(modification);
  helper.SetMergedCellsConflictResolution(resolution);
  helper.Process(area);
}

void SpreadSheetTableView::InsertCells(StringView area, ShiftKind modification,
                                       ConflictResolution resolution) {
  InsertCells(AreaFromReference(area), modification, resolution);
}

void SpreadSheetTableView::InsertCells() {
  if (!CanInsert()) return;
  Area area;
  ShiftKind modification = ShiftKind::cmShiftCellsVertically;
  if (!SelectionModification(*this, false, area, modification)) return;
  InsertCells(area, modification, ConflictResolution::mccrShowConfirmation);
}

void SpreadSheetTableView::InsertColumns(int32_t column, int32_t count) {
  InsertCells(Area{column, 0, column + count - 1, 0}, ShiftKind::cmShiftColumns,
              ConflictResolution::mccrRaiseException);
}

void SpreadSheetTableView::InsertColumns(StringView columnName, int32_t count) {
  int32_t index = -1;
  // The name must resolve to an index from 0 to kMaxColumnIndex. A failure throws with the name in
  // the message, unlike a missing permission, which InsertCells passes over silently.
  if (!SpreadSheetColumnReferences::TryIndexByName(columnName, index, false) || index < 0 ||
      index > kMaxColumnIndex)
    throw SpreadSheetError(
        core::Format(SpreadSheetText(u"sqeSpreadSheetColumnIndexIsInvalid"), {columnName}));
  InsertColumns(index, count);
}

void SpreadSheetTableView::InsertRows(int32_t row, int32_t count) {
  InsertCells(Area{0, row, 0, row + count - 1}, ShiftKind::cmShiftRows,
              ConflictResolution::mccrRaiseException);
}

void SpreadSheetTableView::EndCellsModification() {
  Containers().UpdateCommentIndex();
}

// ---- Filling ------------------------------------------------------------------------------

bool SpreadSheetTableView::CanFillData() const {
  return Selection().Count() == 1 && SpreadSheet()->OptionsBehavior().Editing;
}

void SpreadSheetTableView::FillData(const Area& sourceArea, Direction direction, int32_t count) {
  // The permission looks at the selection even though the source is passed in: with several areas
  // selected this returns without filling, while the overload that takes its source from the
  // selection throws.
  if (!CanFillData()) return;
  SpreadSheetTableViewAutoFillingHelper helper(this);
  helper.Fill(NormalizeArea(sourceArea), direction, count);
}

void SpreadSheetTableView::FillData(Direction direction, int32_t count) {
  if (Selection().Count() != 1) RaiseMultipleSelection();
  FillData(Selection().GetArea(), direction, count);
}

void SpreadSheetTableView::FillData(const Area& sourceArea, const Area& targetArea) {
  const Area s = NormalizeArea(sourceArea);
  const Area t = NormalizeArea(targetArea);
  InSheetUpdate(this, [&] {
    Direction direction = Direction::dirNone;
    core::Point deciding{-1, -1};
    // The two areas must share a corner for a fill: with the bottom right in common the target's
    // top left decides, with the top left in common its bottom right does. Without either,
    // deciding stays at -1 and the call ends up clearing.
    if (s.Right == t.Right && s.Bottom == t.Bottom)
      deciding = core::Point{t.Left, t.Top};
    else if (s.Left == t.Left && s.Top == t.Top)
      deciding = core::Point{t.Right, t.Bottom};
    if (deciding.X >= 0 && !AreaContainsCell(s, deciding.Y, deciding.X)) {
      // Measures how far the deciding corner lies outside the source; the larger distance wins and
      // a tie goes to the horizontal. A source on rows 1 to 3 and a target on rows 1 to 6 of the
      // same columns give outH 0 and outV 3, hence dirDown with a count of 6 - 3 = 3.
      const int32_t outH = deciding.X < s.Left    ? s.Left - deciding.X
                           : deciding.X > s.Right ? deciding.X - s.Right
                                                  : 0;
      const int32_t outV = deciding.Y < s.Top      ? s.Top - deciding.Y
                           : deciding.Y > s.Bottom ? deciding.Y - s.Bottom
                                                   : 0;
      if (outH >= outV && outH > 0)
        direction = deciding.X < s.Left ? Direction::dirLeft : Direction::dirRight;
      else if (outV > 0)
        direction = deciding.Y < s.Top ? Direction::dirUp : Direction::dirDown;
    }
    switch (direction) {
      case Direction::dirLeft:
        FillData(s, direction, s.Left - t.Left);
        return;
      case Direction::dirRight:
        FillData(s, direction, t.Right - s.Right);
        return;
      case Direction::dirUp:
        FillData(s, direction, s.Top - t.Top);
        return;
      case Direction::dirDown:
        FillData(s, direction, t.Bottom - s.Bottom);
        return;
      case Direction::dirNone:
        break;
    }
    const SpreadSheetTableViewClearCellsOptions values =
        static_cast<uint8_t>(ClearOption::ccoValues);
    // No direction means that the target does not grow out of the source, as when a fill handle is
    // drawn back inwards. The source's values outside the target are then cleared, and formats
    // stay.
    InHistoryAction(SpreadSheet()->History(), &SpreadSheetHistoryClearCellsAction::Create, [&] {
      Area in;
      if (!IntersectAreas(s, t, in)) {
        ClearCells(s, values);
        return;
      }
      // The eight pieces of the source around the overlap, in the order left, top, right, bottom.
      // For a source on rows 1 to 4 and a target on rows 1 to 2 of the same columns, only the
      // piece on rows 3 to 4 is valid; the others have crossed edges and are skipped. Equal areas
      // leave no valid piece, so nothing is cleared.
      const Area parts[] = {{s.Left, s.Top, in.Left - 1, in.Top - 1},
                            {in.Left, s.Top, in.Right, in.Top - 1},
                            {in.Right + 1, s.Top, s.Right, in.Top - 1},
                            {s.Left, in.Top, in.Left - 1, in.Bottom},
                            {in.Right + 1, in.Top, s.Right, in.Bottom},
                            {s.Left, in.Bottom + 1, in.Left - 1, s.Bottom},
                            {in.Left, in.Bottom + 1, in.Right, s.Bottom},
                            {in.Right + 1, in.Bottom + 1, s.Right, s.Bottom}};
      for (const Area& p : parts)
        if (IsValidArea(p)) ClearCells(p, values);
    });
  });
}

void SpreadSheetTableView::FillData(StringView sourceArea, StringView targetArea) {
  FillData(AreaFromReference(sourceArea), AreaFromReference(targetArea));
}

void SpreadSheetTableView::FillCells(bool toDown) {
  SpreadSheetTableViewFillCellsHelper helper(this);
  helper.FillCells(toDown);
}

// ---- Array formulas -----------------------------------------------------------------------

void SpreadSheetTableView::AddArrayFormula(StringView text, const Area& area) {
  if (!CanModifyDataInArrayFormulaArea(area, CheckMode::cmmReplace)) RaiseArrayError();
  InSheetUpdate(this, [&] {
    Area r = NormalizeArea(area);
    SpreadSheetCustomFormula* existing = nullptr;
    Area existingArea;
    // A single cell passes the check above even inside an array. If the array found at the top
    // left reaches further right or down, the new formula takes over its whole area, so no
    // remainder of the old array is left: entering at row 0 over an array on rows 0 to 2 again
    // covers rows 0 to 2.
    if (SpreadSheet()->FormulaController().FindArrayFormulaCell(this, r.Top, r.Left, &existing,
                                                                existingArea) == 1 &&
        (existingArea.Right > r.Right || existingArea.Bottom > r.Bottom))
      r = existingArea;
    SpreadSheetCell* cell = CreateCell(r.Top, r.Left);
    if (cell->IsFormula()) cell->Clear();
    cell->SetText(text, true);
    if (cell->IsFormula()) {
      AddArrayFormula(cell->GetAsFormula(), r);
      return;
    }
    // The text turned out not to be a formula, so there is no array to build, and the same text
    // goes into each remaining cell; the top left already has it.
    for (int32_t row = r.Top; row <= r.Bottom; ++row)
      for (int32_t column = r.Left; column <= r.Right; ++column)
        if (row != r.Top || column != r.Left) CreateCell(row, column)->SetText(text, true);
  });
}

void SpreadSheetTableView::AddArrayFormula(StringView text, StringView area) {
  AddArrayFormula(text, AreaFromReference(area));
}

// ---- Absolute geometry --------------------------------------------------------------------

core::Rect SpreadSheetTableView::GetAbsoluteCellBounds(int32_t row, int32_t column) {
  // Right and bottom are the starts of the next column and row, so neighbouring cells share an
  // edge. For the last cell this asks for the position one past the last index, as
  // GetAbsoluteContentBounds also does.
  const int32_t left = Columns().GetAbsolutePosition(column);
  const int32_t top = Rows().GetAbsolutePosition(row);
  return core::Rect{left, top, Columns().GetAbsolutePosition(column + 1),
                    Rows().GetAbsolutePosition(row + 1)};
}

core::Rect SpreadSheetTableView::GetAbsoluteContentBounds() {
  return core::Rect{0, 0, Columns().GetAbsolutePosition(kMaxColumnIndex + 1),
                    Rows().GetAbsolutePosition(kMaxRowIndex + 1)};
}

bool SpreadSheetTableView::CellAtAbsolutePoint(const core::Point& point, int32_t& row,
                                               int32_t& column) {
  // Both outputs are written even when the result is false, and one of them may then be negative;
  // callers must test the result before using them.
  column = Columns().GetAbsoluteIndexAt(point.X);
  row = Rows().GetAbsoluteIndexAt(point.Y);
  return row >= 0 && column >= 0;
}

}  // namespace qv::sheet
