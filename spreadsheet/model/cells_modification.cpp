// Inserting, deleting and moving cells.
#include "spreadsheet/model/cells_modification.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "core/stream.h"
#include "platform/ui/services/message_dialog.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/history_commands.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

using CellsShift = SpreadSheetCellsModification;
using MergeResolution = SpreadSheetTableViewMergedCellsConflictResolution;
using AnchorKind = SpreadSheetContainerAnchorType;

// Stands for an open end of a range. The cross range of whole rows or columns and the far side of
// movableArea_ use it, so comparisons against the sheet's last index still hold. DoProcess
// normalizes such an area before it takes a width or height from it.
constexpr int32_t kOpenBound = INT32_MAX;

// Decides which coordinate a modification changes: true means column indexes move, false means row
// indexes move. Process and ProcessCore store the result in isHorizontalShifting_, which the
// container and reference code reads later.
bool IsHorizontalModification(CellsShift m) {
  return m == CellsShift::cmShiftCellsHorizontally || m == CellsShift::cmShiftColumns;
}

bool AreaTouches(const Area& a, const Area& b) {
  return AreasIntersect(a, b);
}

// The edges count as inside, so an area lies inside itself. The numbers are compared as they are,
// which lets a range that ends at the last row pass against a movable area that ends at
// kOpenBound.
bool AreaInside(const Area& inner, const Area& outer) {
  return inner.Left >= outer.Left && inner.Right <= outer.Right && inner.Top >= outer.Top &&
         inner.Bottom <= outer.Bottom;
}

// The state of a container, as its record.
std::vector<uint8_t> ContainerState(SpreadSheetContainer* container) {
  // The record is what the container writes about itself, so it can be fed back through
  // LoadFromStream, as Load of the placement command does.
  core::MemoryStream stream;
  Writer writer(stream);
  container->SaveToStream(writer);
  return std::move(stream.Data());
}

// Redoes the neighbour styles of an insertion once the insertion's own redo put the cells
// back (the "Insert Cells" step takes no style command; its undo frees what they made).
class SpreadSheetHistoryInsertStylesCommand final : public SpreadSheetHistoryCustomCommand {
 public:
  // Keeps the inserted area and the kind of shift, not the styles themselves. Redo works the
  // styles out again from the neighbours, which are back in place by then.
  SpreadSheetHistoryInsertStylesCommand(SpreadSheetTableView* view, const Area& area,
                                        SpreadSheetCellsModification modification)
      : area_(area), modification_(modification), view_(view) {}
  void Redo() override;

 private:
  Area area_;
  SpreadSheetCellsModification modification_;
  SpreadSheetTableView* view_;
};

// Puts a container's place from before (undo) or after (redo) a cell operation back. A
// swap cannot serve both ways here: the state from before fits the layout only once the
// cells are back, the state from after only once they moved again, so the operation records
// one command of each side around its own command.
class SpreadSheetHistoryContainerPlacementCommand final : public SpreadSheetHistoryCustomCommand {
 public:
  // The state is taken here, in the constructor, so the command has to be built at the moment
  // whose placement it should bring back: in ContainersBefore for the undo side, in
  // ContainersAfter for the redo side.
  SpreadSheetHistoryContainerPlacementCommand(SpreadSheetContainer* container, bool afterSide)
      : afterSide_(afterSide),
        index_(container->Index()),
        sheet_(container->Parent()),
        data_(ContainerState(container)) {}
  SpreadSheetHistoryActionClass ActionClass() const override {
    return &SpreadSheetHistoryChangeContainerAction::Create;
  }
  // A command of the after side does nothing here, just as one of the before side does nothing in
  // Redo. Both kinds can therefore stand in the same action without disturbing each other.
  void Undo() override {
    if (!afterSide_) Load();
  }
  void Redo() override {
    if (afterSide_) Load();
  }

 private:
  // Looks the container up by its index at replay time and writes the recorded state into it. If
  // there is no sheet or nothing at that index, the call has no effect.
  void Load() {
    SpreadSheetContainer* container = sheet_ ? sheet_->Containers().Items(index_) : nullptr;
    if (!container) return;
    core::MemoryStream stream(data_);
    Reader reader(stream);
    container->LoadFromStream(reader);
  }
  bool afterSide_;
  // The index is kept and not the pointer, because a container can be deleted by the operation
  // (see MoveContainersOutOf) and a kept pointer would then dangle.
  int32_t index_;
  SpreadSheetCustomView* sheet_;
  std::vector<uint8_t> data_;
};

// The cell style handle of an item, or none when it has the default style.
SpreadSheetCellStyleHandle* ItemStyle(SpreadSheetTableItem* item) {
  return item && !item->HasDefaultStyle() ? item->StyleHandle() : nullptr;
}

// A missing style has no border, which lets callers pass the result of a lookup without a test of
// their own. A border side set to the default style counts as no border, the same as one set to
// none.
bool HasBorder(SpreadSheetCellStyleHandle* style, Border side) {
  if (!style) return false;
  const SpreadSheetCellBorderStyle s = style->Borders()->BorderStyle[static_cast<size_t>(side)];
  return s != SpreadSheetCellBorderStyle::sscbsDefault &&
         s != SpreadSheetCellBorderStyle::sscbsNone;
}

}  // namespace

// ---- The helper base ----------------------------------------------------------------------

SpreadSheetCustomTableViewHelper::SpreadSheetCustomTableViewHelper(SpreadSheetTableView* view)
    : view_(view) {
  // The view stays in update mode for the whole life of the helper. The matching EndUpdate is in
  // the destructor, so it also runs when a modification leaves by an exception.
  view_->BeginUpdate();
}

SpreadSheetCustomTableViewHelper::~SpreadSheetCustomTableViewHelper() {
  // Base destructors run last in C++, so the derived helpers have flushed their placements and
  // closed their history action before the view leaves update mode.
  view_->EndUpdate();
}

CustomSpreadSheet* SpreadSheetCustomTableViewHelper::SpreadSheet() const {
  return view_->SpreadSheet();
}

SpreadSheetHistory& SpreadSheetCustomTableViewHelper::History() const {
  return view_->SpreadSheet()->History();
}

// True while the history carries out an undo or redo. The helpers then move the cells but skip
// checks, questions and the side effects that were recorded as commands of their own.
bool SpreadSheetCustomTableViewHelper::IsReplaying() const {
  return History().InProcess();
}

// ---- Containers around a modification -----------------------------------------------------

SpreadSheetTableViewCustomCellsModificationHelper::
    ~SpreadSheetTableViewCustomCellsModificationHelper() {
  // Runs after the destructor of the concrete helper, which closes the history action, and before
  // the base destructor ends the view update.
  View()->EndCellsModification();
}

// Prepares the containers for moving cells: records their placement for undo, notes the bounds of
// those that must stay where they are, and opens a change on each. A call has to be paired with
// ContainersAfter, also on failure, which is why the callers catch, call it and throw again.
void SpreadSheetTableViewCustomCellsModificationHelper::ContainersBefore() {
  SpreadSheetContainers& list = View()->Containers();
  const bool record = !IsReplaying() && History().CanAddCommand();
  for (int32_t i = 0; i < list.Count(); ++i) {
    SpreadSheetContainer* c = list.Items(i);
    if (record)
      History().AddCommand(std::make_unique<SpreadSheetHistoryContainerPlacementCommand>(c, false));
    // The bounds are calculated now, while the anchor cells still have their old positions. After
    // the shift the same anchors would give a different rectangle.
    if (IsContainerFixed(c)) {
      fixedContainerAnchorTypes_[c] = c->AnchorType();
      fixedContainers_[c] = c->Calculator().CalculateBounds();
    }
    list.Changing(c);
    // The list is kept apart from the view's own list because containers can be deleted during the
    // operation. ContainersAfter needs to know which ones were opened here.
    changing_.push_back(c);
  }
}

// Closes the changes opened by ContainersBefore, puts the fixed containers back to their old
// bounds and prepares the placement commands for redo.
void SpreadSheetTableViewCustomCellsModificationHelper::ContainersAfter() {
  SpreadSheetContainers& list = View()->Containers();
  std::vector<SpreadSheetContainer*> alive;
  // A container deleted meanwhile is still in changing_ as a stale pointer. Looking it up in the
  // list first keeps the calls below from reaching a destroyed object.
  for (SpreadSheetContainer* c : changing_)
    if (list.IndexOf(c) >= 0) alive.push_back(c);
  changing_.clear();
  for (SpreadSheetContainer* c : alive) list.ChangingDone(c);
  list.UpdateCommentIndex();
  // On undo and redo the recorded placement commands restore the containers, so bounds are not
  // recalculated and no new commands are made.
  if (IsReplaying()) return;
  for (SpreadSheetContainer* c : alive) {
    auto it = fixedContainers_.find(c);
    if (it == fixedContainers_.end()) continue;
    c->BeginUpdate();
    RestoreContainer(c, it->second, fixedContainerAnchorTypes_[c]);
    c->EndUpdate();
  }
  // The after state is captured here, but the commands wait in pendingPlacements_. The operation
  // adds its own command after this call, and on redo the cells have to move before the placements
  // are loaded.
  if (History().CanAddCommand())
    for (int32_t i = 0; i < list.Count(); ++i)
      pendingPlacements_.push_back(
          std::make_unique<SpreadSheetHistoryContainerPlacementCommand>(list.Items(i), true));
}

// Called from EndProcessing before EndAction, so the waiting commands land behind the operation's
// own command but still in the same history action. The vector is cleared because its pointers are
// empty after the move.
void SpreadSheetTableViewCustomCellsModificationHelper::FlushContainerPlacements() {
  for (auto& command : pendingPlacements_) History().AddCommand(std::move(command));
  pendingPlacements_.clear();
}

// Takes a container out of the set that ContainersAfter restores. MoveContainersOutOf uses it for
// containers it deleted or gave new anchors, whose old bounds must not be applied again.
void SpreadSheetTableViewCustomCellsModificationHelper::ForgetFixedContainer(
    SpreadSheetContainer* container) {
  fixedContainers_.erase(container);
  fixedContainerAnchorTypes_.erase(container);
}

// Fits the anchors to the old bounds. If the anchor type changed during the operation, the old
// type is set first and the anchors are then calculated for that type; otherwise the type is left
// alone.
void SpreadSheetTableViewCustomCellsModificationHelper::RestoreContainer(
    SpreadSheetContainer* container, const core::Rect& bounds, AnchorKind anchorType) {
  if (container->AnchorType() == anchorType) {
    container->Calculator().UpdateAnchorsAfterResize(bounds, false);
  } else {
    container->SetAnchorType(anchorType);
    container->Calculator().UpdateAnchors(bounds);
  }
}

// ---- Cells modification -------------------------------------------------------------------

void SpreadSheetTableViewCellsModificationHelper::Process(const Area& given) {
  Area area = given;
  CellsShift m = modification_;
  // A vertical shift over the full width becomes a row shift, and a horizontal one over the full
  // height a column shift. The row or column items, their groups and the frozen pane then move
  // too, where a cell shift would move just the cells.
  if (m == CellsShift::cmShiftCellsVertically && area.Left == 0 && area.Right >= kMaxColumnIndex)
    m = CellsShift::cmShiftRows;
  if (m == CellsShift::cmShiftCellsHorizontally && area.Top == 0 && area.Bottom >= kMaxRowIndex)
    m = CellsShift::cmShiftColumns;
  // Puts the corners in order, so an area given from column 5 back to column 2 is processed as
  // columns 2 to 5.
  area = Area{std::min(area.Left, area.Right), std::min(area.Top, area.Bottom),
              std::max(area.Left, area.Right), std::max(area.Top, area.Bottom)};
  if (m == CellsShift::cmShiftColumns) area = Area{area.Left, 0, area.Right, kOpenBound};
  if (m == CellsShift::cmShiftRows) area = Area{0, area.Top, kOpenBound, area.Bottom};
  // Stored after the promotion above, because DoProcess branches on modification_ and the history
  // command records it for replay.
  modification_ = m;
  area_ = NormalizeArea(area);
  // The movable area runs from the near edge of the given area to the open end in the shift
  // direction. For columns 1 to 2 and rows 1 to 2 shifted horizontally it covers columns 1 to open
  // and still just rows 1 to 2.
  if (m == CellsShift::cmShiftCellsVertically || m == CellsShift::cmShiftRows)
    movableArea_ = Area{area.Left, area.Top, area.Right, kOpenBound};
  else
    movableArea_ = Area{area.Left, area.Top, kOpenBound, area.Bottom};
  isHorizontalShifting_ = IsHorizontalModification(m);
  processedArea_ = area;
  try {
    DoProcess(area);
  } catch (const core::AbortException&) {
    return;
  }
  FinishShift();
}

// The entry used by the delete command for replay. The area and modification come as they were
// recorded, already ordered and promoted, so that step of Process is left out here, as is the
// handling of a cancelled question.
void SpreadSheetTableViewCellsModificationHelper::ProcessCore(const Area& area,
                                                              CellsShift modification) {
  movableArea_ = area;
  processedArea_ = area;
  area_ = NormalizeArea(area);
  modification_ = modification;
  isHorizontalShifting_ = IsHorizontalModification(modification);
  if (modification == CellsShift::cmShiftCellsVertically || modification == CellsShift::cmShiftRows)
    movableArea_ = Area{area.Left, area.Top, area.Right, kOpenBound};
  else
    movableArea_ = Area{area.Left, area.Top, kOpenBound, area.Bottom};
  DoProcess(area);
  FinishShift();
}

// Runs once the cells have their final indexes, because formula anchors, array formula areas and
// the sheet dimension are derived from them. The change flags are raised last, when these are up
// to date.
void SpreadSheetTableViewCellsModificationHelper::FinishShift() {
  SpreadSheet()->FormulaController().UpdateAnchorsAndBounds();
  SpreadSheet()->FormulaController().ArrayFormulaAreasChanged();
  View()->DimensionChanged();
  View()->AddChanges({SpreadSheetChange::sscData, SpreadSheetChange::sscLayout,
                      SpreadSheetChange::sscDimension, SpreadSheetChange::sscModified});
}

// Finds merged cells that reach out of the movable area and would be torn by the shift. For a
// vertical shift of columns 1 to 2, a merge over columns 2 to 3 is affected, while one over
// columns 1 to 2 that starts in the area travels along whole.
void SpreadSheetTableViewCellsModificationHelper::CheckMergedCellsConflict() {
  if (IsReplaying()) return;
  std::vector<SpreadSheetMergedCell*> affected;
  View()->MergedCells().EnumCells(NormalizeArea(movableArea_), [&](SpreadSheetMergedCell* m) {
    if (!AreaInside(m->GetArea(), movableArea_)) affected.push_back(m);
  });
  // Without a conflict the resolution setting plays no part, so no question appears and nothing is
  // thrown.
  if (affected.empty()) return;
  switch (mergedCellsConflictResolution_) {
    // Everything but OK counts as a refusal and throws the exception that Process catches. On OK
    // the affected merges are removed below.
    case MergeResolution::mccrShowConfirmation:
      if (platform::ui::MessageDlg(
              SpreadSheetText(u"sqeSpreadSheetMergedCellsUnmergeQuestion"),
              platform::ui::MsgDlgType::Confirmation,
              {platform::ui::MsgDlgBtn::OK, platform::ui::MsgDlgBtn::Cancel}) !=
          platform::ui::ButtonModalResult(platform::ui::MsgDlgBtn::OK))
        throw core::AbortException(u"");
      break;
    case MergeResolution::mccrRaiseException:
      throw SpreadSheetError(SpreadSheetText(u"sqeSpreadSheetMergedCellsUnmerge"));
    case MergeResolution::mccrUnmergeAllAffectedCells:
      break;
  }
  // The list order decides: the last first.
  std::sort(affected.begin(), affected.end(),
            [&](SpreadSheetMergedCell* a, SpreadSheetMergedCell* b) {
              return View()->MergedCells().IndexOf(a) > View()->MergedCells().IndexOf(b);
            });
  // The merges were gathered first and are deleted here, outside the enumeration, since deleting
  // changes the collection being walked.
  for (SpreadSheetMergedCell* m : affected) View()->MergedCells().Delete(m);
}

// Refuses an insertion that would push content over the end of the sheet. The shift methods call
// it before they update references or move cells, so a refusal leaves both as they were. A
// negative delta is a deletion and needs no room; a replay repeats a shift that was already
// checked.
void SpreadSheetTableViewCellsModificationHelper::CheckRoom(bool horizontal, int32_t delta,
                                                            int32_t crossFirst, int32_t crossLast,
                                                            bool wholeItems) {
  if (delta <= 0 || IsReplaying()) return;
  SpreadSheetTableView* view = View();
  bool full = false;
  if (horizontal) {
    // The first index that would fall off the end. With a last index of 99 and a delta of 2 it is
    // 98, so indexes 98 and 99 have to be free.
    const int32_t strip = kMaxColumnIndex + 1 - delta;
    if (wholeItems) {
      crossFirst = 0;
      crossLast = kMaxRowIndex;
    }
    // A column in the strip with a style of its own counts as content, even when the shift covers
    // just some rows.
    view->Columns().ForEach(
        [&](DynamicListItem* item) {
          if (!static_cast<SpreadSheetTableItem*>(item)->HasDefaultStyle()) full = true;
        },
        strip, kMaxColumnIndex);
    if (!full)
      view->Rows().ForEach(
          [&](DynamicListItem* item) {
            // Looking at the last cell of a row is enough: if it lies before the strip, so do the
            // others.
            SpreadSheetTableRow* row = static_cast<SpreadSheetTableRow*>(item);
            if (SpreadSheetCell* last = row->LastCell(); last && last->ColumnIndex() >= strip)
              full = true;
          },
          crossFirst, crossLast);
  } else {
    const int32_t strip = kMaxRowIndex + 1 - delta;
    if (wholeItems) {
      crossFirst = 0;
      crossLast = kMaxColumnIndex;
    }
    view->Rows().ForEach(
        [&](DynamicListItem* item) {
          auto* row = static_cast<SpreadSheetTableRow*>(item);
          if (!row->HasDefaultStyle()) full = true;
          // The search starts at crossFirst and takes the nearest cell from there on. If that one
          // is already beyond crossLast, the row has nothing in the range that moves.
          if (SpreadSheetTableRowCells* cells = row->Cells()) {
            DynamicListItem* c = cells->FindNearest(crossFirst, true);
            if (c && c->Index() <= crossLast) full = true;
          }
        },
        strip, kMaxRowIndex);
  }
  if (full) throw SpreadSheetError(SpreadSheetText(u"sqeSpreadSheetShiftingNonBlankCells"));
}

// A fixed container keeps its bounds on the sheet although the cells under it move; the others
// follow their anchor cells. An anchor counts as inside just when it is fixed to a cell and that
// cell lies in the area.
bool SpreadSheetTableViewCellsModificationHelper::IsContainerFixed(SpreadSheetContainer* c) {
  const auto inside = [](const SpreadSheetContainerAnchorPoint& p, const Area& a) {
    SpreadSheetCell* cell = p.Cell();
    return p.FixedToCell() && cell && AreaContainsCell(a, cell->RowIndex(), cell->ColumnIndex());
  };
  switch (c->AnchorType()) {
    case AnchorKind::catAbsolute:
      return false;
    case AnchorKind::catOneCell:
      return !inside(c->AnchorPoint1(), movableArea_);
    case AnchorKind::catTwoCell: {
      // The area is widened back to index 0 in the shift direction, so a container that straddles
      // the insertion point still follows its anchors. With cells inserted at column 5 in rows 1
      // to 10, one from column 3 to 7 in rows 2 to 4 follows; if it reached down to row 12 it
      // would be fixed.
      Area m = movableArea_;
      if (isHorizontalShifting_)
        m.Left = 0;
      else
        m.Top = 0;
      return !(inside(c->AnchorPoint1(), m) && inside(c->AnchorPoint2(), m));
    }
  }
  return false;
}

// Moves the cells of the given rows sideways from startColumn on; a negative delta closes the gap
// of a deletion. The checks come first because they may throw, then the references while the cells
// still have their old places, then the cells and what depends on their position.
void SpreadSheetTableViewCellsModificationHelper::ShiftCellsHorizontally(int32_t startColumn,
                                                                         int32_t top, int32_t delta,
                                                                         int32_t bottom) {
  CheckRoom(true, delta, top, bottom, false);
  CheckMergedCellsConflict();
  DoUpdateReferences();
  SpreadSheetTableView* view = View();
  view->Rows().ForEach(
      [&](DynamicListItem* item) {
        if (SpreadSheetTableRowCells* cells = static_cast<SpreadSheetTableRow*>(item)->Cells())
          cells->ShiftIndexes(startColumn, delta);
      },
      top, bottom);
  // Every cell keeps a column item.
  view->Rows().ForEach(
      [&](DynamicListItem* item) {
        SpreadSheetTableRowCells* cells = static_cast<SpreadSheetTableRow*>(item)->Cells();
        if (!cells) return;
        for (DynamicListItem* c = cells->FindNearest(startColumn, true); c; c = c->NextItem())
          view->Columns().CreateColumn(c->Index());
      },
      top, bottom);
  // A rule area that covers more rows than the shift could not move as one piece, since ShiftArea
  // moves it sideways only when its rows lie inside the movable ones. Splitting first gives it a
  // part that can move.
  if (!IsReplaying()) SplitConditionalFormats(movableArea_);
  ShiftConditionalFormats(delta, 0);
  ShiftPrintOptions(delta, 0);
  ShiftMergedCellsAndHyperlinks(delta, 0);
}

// The vertical counterpart of ShiftCellsHorizontally. Cells belong to rows, so here each cell has
// to change its row, where the horizontal shift just renumbers cells within a row.
void SpreadSheetTableViewCellsModificationHelper::ShiftCellsVertically(int32_t startRow,
                                                                       int32_t left, int32_t delta,
                                                                       int32_t right) {
  CheckRoom(false, delta, left, right, false);
  CheckMergedCellsConflict();
  DoUpdateReferences();
  SpreadSheetTableView* view = View();
  std::vector<SpreadSheetCell*> moving;
  const auto moveRow = [&](DynamicListItem* item) {
    auto* row = static_cast<SpreadSheetTableRow*>(item);
    SpreadSheetTableRowCells* cells = row->Cells();
    if (!cells) return;
    moving.clear();
    // The cells are collected before they move, because MoveTo takes them out of the list that is
    // being walked.
    cells->ForEach([&](DynamicListItem* c) { moving.push_back(static_cast<SpreadSheetCell*>(c)); },
                   left, right);
    const int32_t target = row->Index() + delta;
    for (SpreadSheetCell* cell : moving) cell->MoveTo(target, cell->ColumnIndex());
  };
  // The last argument sets the direction of the walk. Moving down by 2 has to start at the bottom,
  // so that row 9 goes to 11 before row 7 goes to 9; moving up starts at the top for the same
  // reason.
  view->Rows().ForEach(moveRow, startRow, kMaxRowIndex, delta <= 0);
  if (!IsReplaying()) SplitConditionalFormats(movableArea_);
  ShiftConditionalFormats(0, delta);
  ShiftPrintOptions(0, delta);
  ShiftMergedCellsAndHyperlinks(0, delta);
}

// Moves whole columns. The merge conflict check is left out: the movable area spans the full
// height, and a merge that crosses startColumn is resized later by ShiftMergedCellsAndHyperlinks.
void SpreadSheetTableViewCellsModificationHelper::ShiftColumns(int32_t startColumn, int32_t delta) {
  CheckRoom(true, delta, 0, kMaxRowIndex, true);
  DoUpdateReferences();
  SpreadSheetTableView* view = View();
  // This renumbers the column items alone. The cells live in the rows, so the loop below has to
  // shift them by the same delta to keep both in step.
  view->Columns().ShiftItemsOnly(startColumn, delta);
  view->Rows().ForEach(
      [&](DynamicListItem* item) {
        if (SpreadSheetTableRowCells* cells = static_cast<SpreadSheetTableRow*>(item)->Cells())
          cells->ShiftIndexes(startColumn, delta);
      },
      0, kMaxRowIndex);
  // The frozen column follows the shift but stops just before startColumn. With column 4 frozen,
  // deleting columns 2 to 3 gives 2; deleting columns 2 to 6 would give -1 and is held at 1.
  if (view->FrozenColumn() >= startColumn)
    view->SetFrozenColumn(std::max(view->FrozenColumn() + delta, startColumn - 1));
  ShiftConditionalFormats(delta, 0);
  ShiftPrintOptions(delta, 0);
  ShiftMergedCellsAndHyperlinks(delta, 0);
  ShiftGroups(view->Columns(), startColumn, delta);
}

// Moves whole rows. The cells hang on their row, so renumbering the rows carries them along and no
// cell needs a separate step, unlike in ShiftColumns.
void SpreadSheetTableViewCellsModificationHelper::ShiftRows(int32_t startRow, int32_t delta) {
  CheckRoom(false, delta, 0, kMaxColumnIndex, true);
  DoUpdateReferences();
  SpreadSheetTableView* view = View();
  view->Rows().ShiftIndexes(startRow, delta);
  view->Rows().Changed();
  if (view->FrozenRow() >= startRow)
    view->SetFrozenRow(std::max(view->FrozenRow() + delta, startRow - 1));
  ShiftConditionalFormats(0, delta);
  ShiftPrintOptions(0, delta);
  ShiftMergedCellsAndHyperlinks(0, delta);
  ShiftGroups(view->Rows(), startRow, delta);
}

// Adapts one area to the shift and returns false when nothing of it is left, which tells the
// caller to drop it. An area that does not touch the movable area is kept as it is. Only one of dx
// and dy is nonzero in the calls made here.
bool SpreadSheetTableViewCellsModificationHelper::ShiftArea(Area& r, int32_t dx, int32_t dy) const {
  const Area& p = movableArea_;
  if (!AreaTouches(r, p)) return true;
  const bool spansColumns = r.Left == 0 && r.Right >= kMaxColumnIndex;
  const bool spansRows = r.Top == 0 && r.Bottom >= kMaxRowIndex;
  // An area over the full width cannot move sideways, and one that sticks out of the movable rows
  // must not, because part of it stays. The vertical test works the same way with columns.
  const bool canMoveH = !spansColumns && p.Top <= r.Top && r.Bottom <= p.Bottom;
  const bool canMoveV = !spansRows && p.Left <= r.Left && r.Right <= p.Right;
  // Calculated in 64 bits, because an open bound of INT32_MAX plus a positive delta would overflow
  // 32 bits.
  int64_t left = r.Left, top = r.Top, right = r.Right, bottom = r.Bottom;
  if (canMoveH && dx != 0) {
    // The far edge moves in each case, the near edge just when the whole area shifts. Inserting 2
    // columns at 3 turns 3..5 into 5..7 and 1..5 into 1..7. Deleting columns 3 to 4 turns 3..6
    // into 3..4, and 3..4 ends up as 3..2, which is reported as gone.
    right += dx;
    if (p.Left < r.Left || (r.Left == p.Left && !IsDeleting()))
      left = std::max<int64_t>(left + dx, 0);
  }
  if (canMoveV && dy != 0) {
    bottom += dy;
    if (p.Top < r.Top || (r.Top == p.Top && !IsDeleting())) top = std::max<int64_t>(top + dy, 0);
  }
  if (left < 0 || top < 0 || right < left || bottom < top) return false;
  r = NormalizeArea(Area{static_cast<int32_t>(left), static_cast<int32_t>(top),
                         static_cast<int32_t>(std::min<int64_t>(right, INT32_MAX)),
                         static_cast<int32_t>(std::min<int64_t>(bottom, INT32_MAX))});
  return true;
}

// Cuts rule areas that cross the edge of p into the part inside and the parts around it. The set
// of covered cells stays the same, but the inner part can then be shifted alone.
void SpreadSheetTableViewCellsModificationHelper::SplitConditionalFormats(const Area& p) {
  SpreadSheetConditionalFormatting& rules = View()->ConditionalFormatting();
  for (int32_t i = rules.RuleCount(); i-- > 0;) {
    SpreadSheetCustomConditionalFormattingRule* rule = rules.GetRule(i);
    std::vector<Area> areas = rule->Areas().Items();
    bool changed = false;
    // Counting down from the old size means the parts appended below are not visited again. They
    // lie outside p and need no further cut.
    for (size_t k = areas.size(); k-- > 0;) {
      // Taken as a copy, because the element is overwritten with the inner part and push_back may
      // move the vector's storage while the old area is still needed.
      const Area r = areas[k];
      if (AreaInside(r, p) || !AreaTouches(r, p)) continue;
      Area in;
      IntersectAreas(r, p, in);
      changed = true;
      areas[k] = in;
      // The left and right strips take the full height, the upper and lower ones just the inner
      // columns, so the parts do not overlap. For columns and rows 0..5 and an inner part of
      // columns 2..5, rows 2..3, the left strip is columns 0..1, the right one is empty, and rows
      // 0..1 and 4..5 remain for columns 2..5.
      const Area parts[] = {{r.Left, r.Top, in.Left - 1, r.Bottom},
                            {in.Right + 1, r.Top, r.Right, r.Bottom},
                            {in.Left, r.Top, in.Right, in.Top - 1},
                            {in.Left, in.Bottom + 1, in.Right, r.Bottom}};
      for (const Area& part : parts)
        if (IsValidArea(part)) areas.push_back(part);
    }
    if (!changed) continue;
    SpreadSheetAreaList list;
    list.Assign(areas);
    rule->SetAreas(list);  // the rule records its state first
  }
}

// Shifts the areas of the rules that touch the movable area. On replay the rules are left alone
// here, since SetAreas records their state in the history.
void SpreadSheetTableViewCellsModificationHelper::ShiftConditionalFormats(int32_t dx, int32_t dy) {
  if (IsReplaying()) return;
  SpreadSheetConditionalFormatting& rules = View()->ConditionalFormatting();
  // Counts down because a rule may be removed inside the loop, which would make an upward count
  // skip the next one.
  for (int32_t i = rules.RuleCount(); i-- > 0;) {
    SpreadSheetCustomConditionalFormattingRule* rule = rules.GetRule(i);
    std::vector<Area> areas = rule->Areas().Items();
    bool touched = false;
    for (const Area& a : areas) touched |= AreaTouches(a, movableArea_);
    if (!touched) continue;
    std::vector<Area> shifted;
    // The loop variable is a copy on purpose: ShiftArea changes its argument, and the old areas
    // are still compared with the new ones below.
    for (Area a : areas)
      if (ShiftArea(a, dx, dy)) shifted.push_back(a);
    // The deletion swallowed all areas of the rule, so the rule itself goes instead of staying
    // with an empty list.
    if (shifted.empty()) {
      rules.Remove(rule);
      continue;
    }
    // Without a difference SetAreas is not called, which also avoids recording a state that equals
    // the present one.
    if (shifted == areas) continue;
    SpreadSheetAreaList list;
    list.Assign(shifted);
    rule->SetAreas(list);
  }
}

// Moves page breaks, the print area and the repeated rows and columns along with the cells. Only
// breaks across the shift direction matter: column breaks for dx, row breaks for dy.
void SpreadSheetTableViewCellsModificationHelper::ShiftPrintOptions(int32_t dx, int32_t dy) {
  if (IsReplaying()) return;
  SpreadSheetTableViewOptionsPrint& print = View()->OptionsPrint();
  SpreadSheetTableViewOptionsPrintSource& source = print.Source();
  SpreadSheetTableViewOptionsPrintPagination& pagination = print.Pagination();
  const bool hasBreaks = (dx != 0 && !pagination.ColumnPageBreaks().empty()) ||
                         (dy != 0 && !pagination.RowPageBreaks().empty());
  if (!hasBreaks && !source.Area().Assigned() && !source.ColumnsToRepeat().Assigned() &&
      !source.RowsToRepeat().Assigned())
    return;
  // Added before the first change to the options below, so undo can lead back to the settings from
  // before the shift.
  if (History().CanAddCommand())
    History().AddCommand(std::make_unique<SpreadSheetHistoryChangePrintingOptionsCommand>());
  print.BeginUpdate();
  const Area printArea = source.Area().Assigned() ? source.Area().Rect() : WholeSheetArea();
  // Treats a break as a line one column or row wide, clips it to the print area and shifts it like
  // any other area. Breaks outside the print area or inside a deleted range drop out. The clipping
  // matters for cell shifts: a column break moves when the shifted rows cover the rows of the
  // print area.
  const auto shiftBreaks = [&](const std::vector<uint32_t>& breaks, bool columns) {
    std::vector<uint32_t> result;
    // Walks backwards and inserts at the front, so the result keeps the order of the input.
    for (size_t k = breaks.size(); k-- > 0;) {
      const int32_t b = static_cast<int32_t>(std::min<uint32_t>(breaks[k], INT32_MAX));
      Area line = columns ? Area{b, 0, b, kOpenBound} : Area{0, b, kOpenBound, b};
      Area in;
      if (!IntersectAreas(line, printArea, in)) continue;
      if (!ShiftArea(in, dx, dy)) continue;
      result.insert(result.begin(), static_cast<uint32_t>(columns ? in.Right : in.Bottom));
    }
    // After a deletion two breaks can end up at the same index. The first is kept and the order
    // stays unchanged.
    std::vector<uint32_t> unique;
    for (uint32_t v : result)
      if (std::find(unique.begin(), unique.end(), v) == unique.end()) unique.push_back(v);
    return unique;
  };
  if (dx != 0) pagination.SetColumnPageBreaks(shiftBreaks(pagination.ColumnPageBreaks(), true));
  if (dy != 0) pagination.SetRowPageBreaks(shiftBreaks(pagination.RowPageBreaks(), false));
  // Returns false only if the rectangle was assigned and the shift removed it. One that was not
  // assigned counts as kept, so the test of the two repeat ranges below does not react to it.
  const auto shiftRect = [&](SpreadSheetTableViewOptionsPrintRect& rect) {
    if (!rect.Assigned()) return true;
    Area a = rect.Rect();
    if (!ShiftArea(a, dx, dy)) {
      rect.SetAssigned(false);
      return false;
    }
    rect.SetRect(a);
    return true;
  };
  shiftRect(source.Area());
  const bool columnsKept = shiftRect(source.ColumnsToRepeat());
  const bool rowsKept = shiftRect(source.RowsToRepeat());
  // The repeated columns and rows are dropped together: when the shift removes one range, the
  // other is unassigned as well.
  if (!columnsKept) source.RowsToRepeat().SetAssigned(false);
  if (!rowsKept) source.ColumnsToRepeat().SetAssigned(false);
  // A break on the first column or row of the print area is taken out. This comes after the print
  // area itself has moved, because the comparison needs its new corner. The setters are called
  // just when something was erased.
  if (source.Area().Assigned()) {
    const Area a = source.Area().Rect();
    std::vector<uint32_t> columns = pagination.ColumnPageBreaks();
    std::erase(columns, static_cast<uint32_t>(a.Left));
    if (columns.size() != pagination.ColumnPageBreaks().size())
      pagination.SetColumnPageBreaks(columns);
    std::vector<uint32_t> rows = pagination.RowPageBreaks();
    std::erase(rows, static_cast<uint32_t>(a.Top));
    if (rows.size() != pagination.RowPageBreaks().size()) pagination.SetRowPageBreaks(rows);
  }
  print.EndUpdate();
}

void SpreadSheetTableViewCellsModificationHelper::ShiftMergedCellsAndHyperlinks(int32_t dx,
                                                                                int32_t dy) {
  if (IsReplaying()) return;
  // Works out the new area of a merge or hyperlink, or returns false if the shift does not reach
  // it. One that lies whole in the movable area moves; one that sticks out, or that a deletion
  // cuts, keeps its near corner and changes its size. Inserting 2 columns at 3 turns 3..4 into
  // 5..6 but 1..4 into 1..6.
  const auto newArea = [&](const Area& r, Area& result) {
    Area in;
    if (!IntersectAreas(r, movableArea_, in)) return false;
    int64_t left = r.Left, top = r.Top, right = r.Right, bottom = r.Bottom;
    if (!(r == in) || (IsDeleting() && AreaTouches(in, area_))) {
      right += dx;
      bottom += dy;
    } else {
      left += dx;
      right += dx;
      top += dy;
      bottom += dy;
    }
    const auto clampInt = [](int64_t v) {
      return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    result = Area{clampInt(left), clampInt(top), clampInt(right), clampInt(bottom)};
    return true;
  };
  // Gathered first, because SetArea and Delete change the collection that EnumCells walks.
  std::vector<SpreadSheetMergedCell*> merges;
  View()->MergedCells().EnumCells(NormalizeArea(movableArea_),
                                  [&](SpreadSheetMergedCell* m) { merges.push_back(m); });
  for (SpreadSheetMergedCell* m : merges) {
    Area a;
    if (!newArea(m->GetArea(), a)) continue;
    // A merge needs at least two cells and a start within the sheet. One that a deletion shrank to
    // a single cell or to nothing, or that an insertion pushed over the end, is removed.
    if (IsValidArea(a) && !IsSingleCellArea(NormalizeArea(a)) && a.Left <= kMaxColumnIndex &&
        a.Top <= kMaxRowIndex)
      m->SetArea(a);
    else
      View()->MergedCells().Delete(m);
  }
  SpreadSheetHyperlinks& links = View()->Hyperlinks();
  std::vector<SpreadSheetHyperlink*> moving;
  for (SpreadSheetHyperlink* link = links.First(); link; link = link->Next())
    if (AreaTouches(link->GetArea(), movableArea_)) moving.push_back(link);
  // Hyperlinks use the same calculation as merges, but the test for a single cell does not apply,
  // since a link may well cover just one.
  for (SpreadSheetHyperlink* link : moving) {
    Area a;
    if (newArea(link->GetArea(), a)) link->SetArea(a);
  }
}

void SpreadSheetTableViewCellsModificationHelper::ShiftGroups(SpreadSheetTableItems& items,
                                                              int32_t start, int32_t delta) {
  SpreadSheetTableItemGroups& groups = items.Groups();
  if (groups.Count() == 0) return;
  ShiftGroupChildren(groups.Root(), start, delta);
}

// Renumbers the outline groups below one group, level by level. s is the first index that shifts,
// d the signed distance.
void SpreadSheetTableViewCellsModificationHelper::ShiftGroupChildren(
    SpreadSheetTableItemGroup* group, int32_t s, int32_t d) {
  // Works on a copy of the child list, because deleting a child or changing its range can alter
  // the group's own list.
  std::vector<SpreadSheetTableItemGroup*> children;
  for (int32_t i = 0; i < group->Count(); ++i) children.push_back(group->Items(i));
  // An insertion handles the last child first, so a group moves into indexes its following sibling
  // has already left.
  if (d > 0) std::reverse(children.begin(), children.end());
  for (SpreadSheetTableItemGroup* child : children) {
    // A deletion moves an edge back by at most its distance to s. Deleting indexes 5 to 7 (s 5, d
    // -3) turns 6..9 into 5..6, and 5..7 into 5..4, which means the group is gone. An insertion at
    // 5 also stretches a group 2..4 that ends directly before it, to 2..6 for d 2.
    int64_t start = child->StartIndex(), finish = child->FinishIndex();
    if (start >= s) start += d < 0 ? std::max<int64_t>(d, int64_t{s} - start) : d;
    if (finish + (d > 0 ? 1 : 0) >= s)
      finish += d < 0 ? std::max<int64_t>(d, int64_t{s} - finish - 1) : d;
    if (finish < start) {
      delete child;
      continue;
    }
    // A group whose range stays the same lies wholly before the shift, and so do the groups nested
    // in it, so the descent stops here.
    if (start == child->StartIndex() && finish == child->FinishIndex()) continue;
    ShiftGroupChildren(child, s, d);
    // Between the two setters the range can be reversed: 8..9 on its way to 5..6 passes through
    // 8..6. The update bracket keeps both steps together.
    child->BeginUpdate();
    child->SetFinishIndex(static_cast<int32_t>(std::min<int64_t>(finish, INT32_MAX)));
    child->SetStartIndex(static_cast<int32_t>(start));
    child->EndUpdate();
  }
}

// A cell shift moves cells but leaves row and column items in place, while an empty position shows
// the style of its item. To make the look travel with the shift, this creates cells with explicit
// styles where a styled item's empty positions moved to or left.
void SpreadSheetTableViewCellsModificationHelper::PropagateItemStyles(
    bool horizontal, int32_t first, int32_t crossFirst, int32_t crossLast, int32_t delta) {
  SpreadSheetTableView* view = View();
  SpreadSheetTableItems& axis = horizontal ? static_cast<SpreadSheetTableItems&>(view->Columns())
                                           : static_cast<SpreadSheetTableItems&>(view->Rows());
  SpreadSheetTableItems& cross = axis.GetOppositeItems();
  const int32_t axisMax = axis.GetMaxItemIndex();
  crossLast = std::min(crossLast, cross.GetMaxItemIndex());
  const auto cellAt = [&](int32_t axisIndex, int32_t crossIndex) {
    return horizontal ? view->GetCell(crossIndex, axisIndex) : view->GetCell(axisIndex, crossIndex);
  };
  // A deletion records the cells it makes; an insertion's styles are redone by a command
  // of their own, and its undo frees what it made.
  const auto createAt = [&](int32_t axisIndex, int32_t crossIndex) {
    const int32_t row = horizontal ? crossIndex : axisIndex;
    const int32_t column = horizontal ? axisIndex : crossIndex;
    return IsDeleting() ? view->CreateCell(row, column)
                        : view->Rows().CreateRow(row)->CreateCell(column);
  };
  // The styled items are collected before any cell is made, since creating cells can add items to
  // the same lists.
  std::vector<SpreadSheetTableItem*> styled;
  axis.ForEach(
      [&](DynamicListItem* item) {
        if (!static_cast<SpreadSheetTableItem*>(item)->HasDefaultStyle())
          styled.push_back(static_cast<SpreadSheetTableItem*>(item));
      },
      first, axisMax);
  if (styled.empty()) return;
  // In a horizontal shift the axis holds columns and the cross items are rows. The style of a row
  // wins over that of a column, so empty positions in a styled row already look right and are left
  // alone.
  const auto mayFill = [&](int32_t crossIndex) {
    if (!horizontal) return true;
    SpreadSheetTableItem* c = cross.Items(crossIndex);
    return !c || c->HasDefaultStyle();
  };
  // Pass 1: the style moves to the item the cells moved to.
  for (auto it = styled.rbegin(); it != styled.rend(); ++it) {
    SpreadSheetTableItem* source = *it;
    // With a delta of -2 the style of column 7 goes to the empty positions of column 5. The sum is
    // taken in 64 bits, and targets before the shifted range or past the end of the sheet are
    // skipped.
    const int64_t target = int64_t{source->Index()} + delta;
    if (target < first || target > axisMax) continue;
    SpreadSheetTableItem* targetItem = axis.ItemAt(static_cast<int32_t>(target));
    SpreadSheetCellStyleHandle* style = source->StyleHandle();
    if (style == targetItem->StyleHandle()) continue;
    // Existing cells carry their own style and are not touched. Positions are compared after the
    // cells have moved, so an empty one here was empty before the shift too or has just been
    // vacated.
    for (int32_t c = crossFirst; c <= crossLast; ++c)
      if (!cellAt(static_cast<int32_t>(target), c) && mayFill(c))
        createAt(static_cast<int32_t>(target), c)->SetStyleHandle(style);
  }
  // Pass 2: where the cells left, the cross item's style shows.
  for (SpreadSheetTableItem* item : styled) {
    for (int32_t c = crossFirst; c <= crossLast; ++c) {
      SpreadSheetTableItem* crossItem = cross.Items(c);
      if (!crossItem || cellAt(item->Index(), c) || !mayFill(c)) continue;
      createAt(item->Index(), c)->SetStyleHandle(crossItem->StyleHandle());
    }
  }
}

// ---- Deletion -----------------------------------------------------------------------------

SpreadSheetTableViewDeleteCellsHelper::SpreadSheetTableViewDeleteCellsHelper(
    SpreadSheetTableView* view)
    : SpreadSheetTableViewCellsModificationHelper(view) {
  // Opens the history action for the life of the helper. The destructor closes it, so commands
  // added in between are undone and redone as one step, also when the deletion ends by an
  // exception.
  BeginProcessing();
}

SpreadSheetTableViewDeleteCellsHelper::~SpreadSheetTableViewDeleteCellsHelper() {
  EndProcessing();
}

void SpreadSheetTableViewDeleteCellsHelper::BeginProcessing() {
  History().BeginAction(&SpreadSheetHistoryDeleteCellsAction::Create);
}

void SpreadSheetTableViewDeleteCellsHelper::EndProcessing() {
  // The placements have to be flushed before EndAction, or they would fall outside this action.
  FlushContainerPlacements();
  History().EndAction(false);
}

// Takes anchors off cells that are about to be deleted. A two-cell container with both ends in the
// area goes with the cells; otherwise the end inside moves to the nearest cell outside.
void SpreadSheetTableViewDeleteCellsHelper::MoveContainersOutOf(const Area& a) {
  SpreadSheetContainers& list = View()->Containers();
  const Area area = NormalizeArea(a);
  const auto inA = [&](const SpreadSheetContainerAnchorPoint& p) {
    SpreadSheetCell* c = p.Cell();
    return c && AreaContainsCell(area, c->RowIndex(), c->ColumnIndex());
  };
  const auto moveAnchor = [&](SpreadSheetContainerAnchorPoint& p, bool after) {
    SpreadSheetCell* c = p.Cell();
    SpreadSheetTableView* view = View();
    int32_t row = c->RowIndex(), column = c->ColumnIndex();
    core::Point offset = p.Offset();
    // When columns 3 to 5 go, a first anchor inside moves to the start of column 6 and a second
    // one to the right edge of column 2, so the container shrinks to what remains. The clamp keeps
    // the index on the sheet when the area reaches its border.
    if (isHorizontalShifting_) {
      column = std::clamp(after ? area.Right + 1 : area.Left - 1, 0, kMaxColumnIndex);
      offset.X = after ? 0 : view->Columns().GetItemSize(column);
    } else {
      row = std::clamp(after ? area.Bottom + 1 : area.Top - 1, 0, kMaxRowIndex);
      offset.Y = after ? 0 : view->Rows().GetItemSize(row);
    }
    p.SetCell(view->CreateCell(row, column));
    p.SetOffset(offset);
  };
  // Counts down because a container may be deleted in the loop. Comment containers are passed
  // over, as DeleteComments deals with comments of the area separately.
  for (int32_t i = list.Count(); i-- > 0;) {
    SpreadSheetContainer* c = list.Items(i);
    if (!c || dynamic_cast<SpreadSheetCommentContainer*>(c)) continue;
    const AnchorKind type = c->AnchorType();
    if (type == AnchorKind::catAbsolute) continue;
    const bool first = inA(c->AnchorPoint1());
    const bool second = type == AnchorKind::catTwoCell && inA(c->AnchorPoint2());
    if (!first && !second) continue;
    if (type == AnchorKind::catTwoCell && first && second) {
      ForgetFixedContainer(c);
      delete c;
      continue;
    }
    if (first) moveAnchor(c->AnchorPoint1(), true);
    if (second) moveAnchor(c->AnchorPoint2(), false);
    // The container has new anchors now, so the bounds noted by ContainersBefore must not be put
    // back afterwards.
    ForgetFixedContainer(c);
  }
}

void SpreadSheetTableViewDeleteCellsHelper::DoProcess(const Area& a) {
  const bool cellShift = modification_ == CellsShift::cmShiftCellsHorizontally ||
                         modification_ == CellsShift::cmShiftCellsVertically;
  // Asked before anything is deleted, so a refusal leaves the sheet unchanged. The shift method
  // repeats the check, but the affected merges are gone by then and it finds nothing.
  if (cellShift && !IsReplaying()) CheckMergedCellsConflict();
  const Area clamped = NormalizeArea(a);
  if (!IsReplaying()) {
    View()->DeleteComments(clamped);
    View()->MergedCells().DeleteItemsInArea(clamped, true);
  }
  const core::Point point =
      isHorizontalShifting_ ? core::Point{-1, a.Top} : core::Point{a.Left, -1};
  // The references are updated while the deleted cells still exist, and on replay as well. Unlike
  // the insertion, the deletion does this itself before the shift begins.
  SpreadSheet()->FormulaController().UpdateReferences(
      View(), a, SpreadSheetFormulaUpdateReferencesMode::urmDelete, point);
  const int32_t width = clamped.Right - clamped.Left + 1;
  const int32_t height = clamped.Bottom - clamped.Top + 1;
  ContainersBefore();
  try {
    // Comes before the cells are deleted, because the container anchors point to them.
    if (!IsReplaying()) MoveContainersOutOf(clamped);
    // The cells of the area go.
    std::vector<SpreadSheetCell*> cells;
    // Collected first and deleted afterwards, so the walk over the rows does not lose its footing
    // when cells disappear.
    View()->Rows().ForEachCell(clamped, [&](SpreadSheetCell* cell) { cells.push_back(cell); });
    for (SpreadSheetCell* cell : cells) delete cell;
    switch (modification_) {
      case CellsShift::cmShiftCellsHorizontally:
        ShiftCellsHorizontally(clamped.Left, clamped.Top, -width, clamped.Bottom);
        break;
      case CellsShift::cmShiftCellsVertically:
        ShiftCellsVertically(clamped.Top, clamped.Left, -height, clamped.Right);
        break;
      case CellsShift::cmShiftColumns: {
        // The column items of the area are deleted before the shift, so the indexes are free for
        // the items that move up. The row case below does the same.
        std::vector<DynamicListItem*> items;
        View()->Columns().ForEach([&](DynamicListItem* item) { items.push_back(item); },
                                  clamped.Left, clamped.Right);
        for (DynamicListItem* item : items) delete item;
        ShiftColumns(clamped.Left, -width);
        break;
      }
      case CellsShift::cmShiftRows: {
        std::vector<DynamicListItem*> items;
        View()->Rows().ForEach([&](DynamicListItem* item) { items.push_back(item); }, clamped.Top,
                               clamped.Bottom);
        for (DynamicListItem* item : items) delete item;
        ShiftRows(clamped.Top, -height);
        break;
      }
    }
  } catch (...) {
    // The containers were opened by ContainersBefore and have to be closed on failure as well,
    // before the exception goes on.
    ContainersAfter();
    throw;
  }
  ContainersAfter();
  // Records the area as given, with its open bounds, and not the clamped one, so that a replay
  // passes the same area into ProcessCore.
  if (History().CanAddCommand())
    History().AddCommand(std::make_unique<SpreadSheetHistoryDeleteCommand>(View(), a, modification_,
                                                                           isHorizontalShifting_));
  if (IsReplaying()) return;
  // Just the cell shifts need this. Whole rows and columns take their items, and with them the
  // item styles, along.
  if (modification_ == CellsShift::cmShiftCellsHorizontally)
    PropagateItemStyles(true, clamped.Left, clamped.Top, clamped.Bottom, -width);
  else if (modification_ == CellsShift::cmShiftCellsVertically)
    PropagateItemStyles(false, clamped.Top, clamped.Left, clamped.Right, -height);
}

// ---- Insertion ----------------------------------------------------------------------------

SpreadSheetTableViewInsertCellsHelper::SpreadSheetTableViewInsertCellsHelper(
    SpreadSheetTableView* view)
    : SpreadSheetTableViewCellsModificationHelper(view) {
  BeginProcessing();
}

SpreadSheetTableViewInsertCellsHelper::~SpreadSheetTableViewInsertCellsHelper() {
  EndProcessing();
}

void SpreadSheetTableViewInsertCellsHelper::BeginProcessing() {
  History().BeginAction(&SpreadSheetHistoryInsertCellsAction::Create);
}

void SpreadSheetTableViewInsertCellsHelper::EndProcessing() {
  FlushContainerPlacements();
  History().EndAction(false);
}

// Called by the shift methods after their checks, so an insertion that is refused leaves the
// formulas alone. The target is where the top left corner of the area ends up: inserting columns 3
// to 4 moves column 3 to 5.
void SpreadSheetTableViewInsertCellsHelper::DoUpdateReferences() {
  const Area& p = processedArea_;
  const Area c = NormalizeArea(p);
  const core::Point target = isHorizontalShifting_
                                 ? core::Point{p.Left + (c.Right - c.Left + 1), p.Top}
                                 : core::Point{p.Left, p.Top + (c.Bottom - c.Top + 1)};
  SpreadSheet()->FormulaController().UpdateReferences(
      View(), p, SpreadSheetFormulaUpdateReferencesMode::urmInsert, target);
}

// Opens the containers, shifts by the size of the area, closes the containers and records the
// command. Inserting has nothing to delete, so the deltas are simply the positive width or height.
void SpreadSheetTableViewInsertCellsHelper::DoProcess(const Area& a) {
  const Area c = NormalizeArea(a);
  const int32_t width = c.Right - c.Left + 1;
  const int32_t height = c.Bottom - c.Top + 1;
  ContainersBefore();
  try {
    switch (modification_) {
      case CellsShift::cmShiftCellsHorizontally:
        ShiftCellsHorizontally(c.Left, c.Top, width, c.Bottom);
        break;
      case CellsShift::cmShiftCellsVertically:
        ShiftCellsVertically(c.Top, c.Left, height, c.Right);
        break;
      case CellsShift::cmShiftColumns:
        ShiftColumns(c.Left, width);
        break;
      case CellsShift::cmShiftRows:
        ShiftRows(c.Top, height);
        break;
    }
  } catch (...) {
    ContainersAfter();
    throw;
  }
  ContainersAfter();
  if (History().CanAddCommand())
    History().AddCommand(std::make_unique<SpreadSheetHistoryInsertCommand>(View(), a, modification_,
                                                                           isHorizontalShifting_));
  if (IsReplaying()) return;
  // The styles come after the shift, because the neighbours are looked up at their new positions.
  // The style command follows the insert command so that redo runs in the same order.
  ApplyInsertedStyles(a, modification_);
  if (History().CanAddCommand())
    History().AddCommand(
        std::make_unique<SpreadSheetHistoryInsertStylesCommand>(View(), a, modification_));
}

// Sets the two members itself, because the redo command calls this on a fresh helper without
// Process before it, and ApplyNeighbourStyle reads the direction from them.
void SpreadSheetTableViewInsertCellsHelper::ApplyInsertedStyles(const Area& a,
                                                                CellsShift modification) {
  modification_ = modification;
  isHorizontalShifting_ = IsHorizontalModification(modification);
  const Area c = NormalizeArea(a);
  const int32_t width = c.Right - c.Left + 1;
  const int32_t height = c.Bottom - c.Top + 1;
  switch (modification) {
    case CellsShift::cmShiftCellsHorizontally:
      // Runs first because it fills empty positions only. The neighbour styles then go over the
      // inserted range.
      PropagateItemStyles(true, c.Left, c.Top, c.Bottom, width);
      CopyNeighbourStyles(true, c);
      break;
    case CellsShift::cmShiftCellsVertically:
      PropagateItemStyles(false, c.Top, c.Left, c.Right, height);
      CopyNeighbourStyles(false, c);
      break;
    case CellsShift::cmShiftColumns:
      // The range is cut to the last row so that it counts as whole items in CopyNeighbourStyles.
      // No item styles are propagated, since the columns moved with theirs.
      CopyNeighbourStyles(true, Area{c.Left, 0, c.Right, kMaxRowIndex});
      break;
    case CellsShift::cmShiftRows:
      CopyNeighbourStyles(false, Area{0, c.Top, kMaxColumnIndex, c.Bottom});
      break;
  }
}

// Gives an inserted cell or item the style of the neighbour before it, with borders treated
// separately. Inner borders survive only when both neighbours have a border towards the gap;
// otherwise they are reset to the defaults and just the outer edges of the inserted range take
// over the neighbours' borders.
void SpreadSheetTableViewInsertCellsHelper::ApplyNeighbourStyle(SpreadSheetCellStyle& style,
                                                                SpreadSheetCellStyleHandle* before,
                                                                bool isLast, bool isFirst,
                                                                SpreadSheetCellStyleHandle* after) {
  const Border nearSide = isHorizontalShifting_ ? Border::bLeft : Border::bTop;
  const Border farSide = isHorizontalShifting_ ? Border::bRight : Border::bBottom;
  if (before) style.SetHandle(before);
  style.BeginUpdate();
  if (!(HasBorder(before, farSide) && HasBorder(after, nearSide))) {
    SpreadSheetBordersHandle* defaults = SpreadSheet()->CellStyles().DefaultStyle()->Borders();
    for (int side = 0; side < kBorderCount; ++side)
      style.GetBorder(static_cast<Border>(side)).Assign(*defaults);
  }
  const auto side = [](Border b) { return static_cast<size_t>(b); };
  // If the left neighbour has a right border and 3 columns are inserted, the first new column gets
  // that border on its left side and the other two stay without it. The last new column does the
  // same with the left border of the neighbour after it.
  if (isFirst && HasBorder(before, farSide))
    style.GetBorder(nearSide).Assign(before->Borders()->BorderStyle[side(farSide)],
                                     before->Borders()->BorderColor[side(farSide)]);
  if (isLast && HasBorder(after, nearSide))
    style.GetBorder(farSide).Assign(after->Borders()->BorderStyle[side(nearSide)],
                                    after->Borders()->BorderColor[side(nearSide)]);
  style.EndUpdate();
}

void SpreadSheetTableViewInsertCellsHelper::CopyNeighbourStyles(bool horizontal,
                                                                const Area& range) {
  SpreadSheetTableView* view = View();
  SpreadSheetTableItems& axis = horizontal ? static_cast<SpreadSheetTableItems&>(view->Columns())
                                           : static_cast<SpreadSheetTableItems&>(view->Rows());
  const int32_t first = horizontal ? range.Left : range.Top;
  const int32_t last = horizontal ? range.Right : range.Bottom;
  const int32_t crossFirst = horizontal ? range.Top : range.Left;
  const int32_t crossLast = horizontal ? range.Bottom : range.Right;
  // An insertion at index 0 has no neighbour before it, so the new items keep their default look.
  if (first <= 0) return;
  const bool wholeItems = horizontal ? (range.Top == 0 && range.Bottom >= kMaxRowIndex)
                                     : (range.Left == 0 && range.Right >= kMaxColumnIndex);
  // Read after the shift, so the item at last + 1 is the one that stood at first before. At the
  // end of the sheet there is no next item.
  SpreadSheetTableItem* prev = axis.Items(first - 1);
  SpreadSheetTableItem* next = last < axis.GetMaxItemIndex() ? axis.Items(last + 1) : nullptr;
  SpreadSheetCellStyleHandle* prevStyle = ItemStyle(prev);
  SpreadSheetCellStyleHandle* nextStyle = ItemStyle(next);
  if (!prev && !next) return;
  const auto cellAt = [&](int32_t axisIndex, int32_t crossIndex) {
    return horizontal ? view->GetCell(crossIndex, axisIndex) : view->GetCell(axisIndex, crossIndex);
  };
  // The cross indexes where a neighbour holds a cell.
  std::vector<int32_t> crossIndexes;
  // Cells are stored by row. For inserted columns each row has to be asked for its two neighbour
  // cells; for inserted rows the two neighbour rows are read directly, and a column found in both
  // is kept once.
  if (horizontal) {
    view->Rows().ForEach(
        [&](DynamicListItem* item) {
          auto* row = static_cast<SpreadSheetTableRow*>(item);
          if (row->GetCell(first - 1) || (last < kMaxColumnIndex && row->GetCell(last + 1)))
            crossIndexes.push_back(row->Index());
        },
        crossFirst, crossLast);
  } else {
    for (auto* neighbour :
         {static_cast<SpreadSheetTableRow*>(prev), static_cast<SpreadSheetTableRow*>(next)}) {
      if (!neighbour || !neighbour->Cells()) continue;
      neighbour->Cells()->ForEach([&](DynamicListItem* c) { crossIndexes.push_back(c->Index()); },
                                  crossFirst, crossLast);
    }
    std::sort(crossIndexes.begin(), crossIndexes.end());
    crossIndexes.erase(std::unique(crossIndexes.begin(), crossIndexes.end()), crossIndexes.end());
  }
  SpreadSheetTableItems& cross = axis.GetOppositeItems();
  // The style an empty neighbour position shows. The row's style comes before the column's in both
  // directions, which is why the order of the two tests is swapped for the horizontal case.
  const auto fallback = [&](SpreadSheetTableItem* item, int32_t crossIndex) {
    SpreadSheetTableItem* crossItem = cross.Items(crossIndex);
    if (horizontal) {
      if (crossItem && !crossItem->HasDefaultStyle()) return crossItem->StyleHandle();
      return item ? item->StyleHandle() : SpreadSheet()->CellStyles().DefaultStyle();
    }
    if (item && !item->HasDefaultStyle()) return item->StyleHandle();
    return crossItem ? crossItem->StyleHandle() : SpreadSheet()->CellStyles().DefaultStyle();
  };
  for (int32_t i = first; i <= last; ++i) {
    SpreadSheetTableItem* item = axis.ItemAt(i);
    // Whole rows or columns get the style on the item, so positions without cells show it too, and
    // they take over a custom size from the item before them.
    if (wholeItems) {
      if (prevStyle || nextStyle)
        ApplyNeighbourStyle(item->Style(), prevStyle, i == last, i == first, nextStyle);
      if (prev && prev->IsCustomSize()) item->SetSize(prev->Size());
    }
    for (int32_t c : crossIndexes) {
      SpreadSheetCell* before = prev ? cellAt(first - 1, c) : nullptr;
      SpreadSheetCell* after = next ? cellAt(last + 1, c) : nullptr;
      if (!before && !after) continue;
      SpreadSheetCellStyleHandle* b = before ? before->StyleHandle() : fallback(prev, c);
      SpreadSheetCellStyleHandle* n = after ? after->StyleHandle() : fallback(next, c);
      SpreadSheetCell* cell = horizontal ? view->Rows().CreateRow(c)->CreateCell(i)
                                         : view->Rows().CreateRow(i)->CreateCell(c);
      // Keeps the rule that a cell has a column item, as ShiftCellsHorizontally does after moving
      // cells.
      view->Columns().CreateColumn(horizontal ? i : c);
      ApplyNeighbourStyle(cell->Style(), b, i == last, i == first, n);
      cell->Dormant();
    }
  }
}

// ---- Moving -------------------------------------------------------------------------------

SpreadSheetTableViewMoveCellsModificationHelper::SpreadSheetTableViewMoveCellsModificationHelper(
    SpreadSheetTableView* view)
    : SpreadSheetTableViewCustomCellsModificationHelper(view) {
  BeginProcessing();
}

SpreadSheetTableViewMoveCellsModificationHelper::
    ~SpreadSheetTableViewMoveCellsModificationHelper() {
  EndProcessing();
}

void SpreadSheetTableViewMoveCellsModificationHelper::BeginProcessing() {
  History().BeginAction(&SpreadSheetHistoryMoveCellsAction::Create);
}

void SpreadSheetTableViewMoveCellsModificationHelper::EndProcessing() {
  FlushContainerPlacements();
  History().EndAction(false);
}

// In a move a container is fixed as soon as one of its anchors lies in the source or target block,
// so the cells travel and the container stays. It reads both areas, which Process therefore sets
// before ContainersBefore.
bool SpreadSheetTableViewMoveCellsModificationHelper::IsContainerFixed(SpreadSheetContainer* c) {
  const auto inBlocks = [&](const SpreadSheetContainerAnchorPoint& p) {
    SpreadSheetCell* cell = p.Cell();
    if (!cell) return false;
    return AreaContainsCell(sourceArea_, cell->RowIndex(), cell->ColumnIndex()) ||
           AreaContainsCell(targetArea_, cell->RowIndex(), cell->ColumnIndex());
  };
  switch (c->AnchorType()) {
    case AnchorKind::catAbsolute:
      return false;
    case AnchorKind::catOneCell:
      return inBlocks(c->AnchorPoint1());
    case AnchorKind::catTwoCell:
      return inBlocks(c->AnchorPoint1()) || inBlocks(c->AnchorPoint2());
  }
  return false;
}

// Unlike the base version this sets the anchor type and recalculates the anchors in each case,
// without asking whether the type changed.
void SpreadSheetTableViewMoveCellsModificationHelper::RestoreContainer(
    SpreadSheetContainer* container, const core::Rect& bounds, AnchorKind anchorType) {
  container->SetAnchorType(anchorType);
  container->Calculator().UpdateAnchors(bounds);
}

void SpreadSheetTableViewMoveCellsModificationHelper::Process(const Area& area,
                                                              const core::Point& targetPoint) {
  sourceArea_ = NormalizeArea(area);
  // The target has the size of the source: columns 1 to 3 moved to column 5 fill 5 to 7. Both
  // corners are tested before anything changes, so a block that would hang over the edge is
  // refused whole.
  targetArea_ =
      Area{targetPoint.X, targetPoint.Y, targetPoint.X + (sourceArea_.Right - sourceArea_.Left),
           targetPoint.Y + (sourceArea_.Bottom - sourceArea_.Top)};
  if (!IsValidCell(targetArea_.Top, targetArea_.Left) ||
      !IsValidCell(targetArea_.Bottom, targetArea_.Right))
    throw SpreadSheetError(core::Format(SpreadSheetText(u"sqeSpreadSheetCellsReferenceIsInvalid"),
                                        {AreaToReferenceTextNoSheet(NormalizeArea(targetArea_))}));
  // Moving a block onto itself ends here, before containers are touched or commands added.
  if (sourceArea_ == targetArea_) return;
  ContainersBefore();
  try {
    DoProcess();
  } catch (...) {
    ContainersAfter();
    throw;
  }
  ContainersAfter();
}

void SpreadSheetTableViewMoveCellsModificationHelper::DoProcess() {
  SpreadSheetTableView* view = View();
  const int32_t dx = targetArea_.Left - sourceArea_.Left;
  const int32_t dy = targetArea_.Top - sourceArea_.Top;
  const bool replaying = IsReplaying();
  std::vector<Area> merges;
  if (!replaying) {
    // Both blocks are checked before the first change, because a move alters the source as well as
    // the target.
    view->CheckCanModifyDataInArea(SpreadSheetCellsModificationMode::cmmReplace, sourceArea_);
    view->CheckCanModifyDataInArea(SpreadSheetCellsModificationMode::cmmReplace, targetArea_);
    view->MergedCells().EnumCells(sourceArea_, [&](SpreadSheetMergedCell* m) {
      // Merges are remembered relative to the source corner, since the originals are deleted
      // before the cells move. With the source at column 3, a merge over columns 4 to 5 is kept as
      // 1 to 2 and, for a target at column 10, added again as 11 to 12.
      const Area a = m->GetArea();
      merges.push_back(Area{a.Left - sourceArea_.Left, a.Top - sourceArea_.Top,
                            a.Right - sourceArea_.Left, a.Bottom - sourceArea_.Top});
    });
  }
  SpreadSheet()->FormulaController().UpdateReferences(
      view, sourceArea_, SpreadSheetFormulaUpdateReferencesMode::urmMove,
      core::Point{targetArea_.Left, targetArea_.Top});
  // The target's cells outside the source go.
  const auto clearTarget = [&](SpreadSheetTableViewClearCellsOptions options) {
    Area overlap;
    const bool overlaps = IntersectAreas(sourceArea_, targetArea_, overlap);
    std::vector<Area> parts;
    if (!overlaps) {
      parts.push_back(targetArea_);
    } else {
      const Area& t = targetArea_;
      const Area candidates[] = {{t.Left, t.Top, t.Right, overlap.Top - 1},
                                 {t.Left, overlap.Bottom + 1, t.Right, t.Bottom},
                                 {t.Left, overlap.Top, overlap.Left - 1, overlap.Bottom},
                                 {overlap.Right + 1, overlap.Top, t.Right, overlap.Bottom}};
      for (const Area& a : candidates)
        if (IsValidArea(a)) parts.push_back(a);
    }
    // Every option frees the cells, so nothing is left to pack.
    for (const Area& a : parts) view->ClearCellsCore(a, options);
  };
  // On replay just the cell instances in the way are freed; merges and rule areas are not touched
  // in this method then.
  if (replaying) {
    clearTarget(static_cast<uint8_t>(SpreadSheetTableViewClearCellsOption::ccoFreeCellInstances));
  } else {
    view->MergedCells().DeleteItemsInArea(sourceArea_);
    view->MergedCells().DeleteItemsInArea(targetArea_);
    clearTarget(kAllClearCellsOptions);
    // The command follows the clearing. Undo runs backwards, so the cells move home first and
    // leave the target free for what is restored after them.
    if (History().CanAddCommand())
      History().AddCommand(
          std::make_unique<SpreadSheetHistoryMoveCellCommand>(view, sourceArea_, targetArea_));
  }
  if (!replaying) {
    // The rule areas split at the source; the parts inside it travel along.
    SpreadSheetConditionalFormatting& rules = view->ConditionalFormatting();
    for (int32_t i = rules.RuleCount(); i-- > 0;) {
      SpreadSheetCustomConditionalFormattingRule* rule = rules.GetRule(i);
      std::vector<Area> areas = rule->Areas().Items();
      std::vector<Area> result;
      bool changed = false;
      // A rule over columns 0 to 5 with columns 2 to 3 moved by 10 ends up with 12 to 13, 0 to 1
      // and 4 to 5. Areas that do not meet the source stay as they are.
      for (const Area& r : areas) {
        Area in;
        if (!IntersectAreas(r, sourceArea_, in)) {
          result.push_back(r);
          continue;
        }
        changed = true;
        result.push_back(Area{in.Left + dx, in.Top + dy, in.Right + dx, in.Bottom + dy});
        const Area parts[] = {{r.Left, r.Top, in.Left - 1, r.Bottom},
                              {in.Right + 1, r.Top, r.Right, r.Bottom},
                              {in.Left, r.Top, in.Right, in.Top - 1},
                              {in.Left, in.Bottom + 1, in.Right, r.Bottom}};
        for (const Area& part : parts)
          if (IsValidArea(part)) result.push_back(part);
      }
      if (!changed) continue;
      SpreadSheetAreaList list;
      list.Assign(result);
      rule->SetAreas(list);
    }
  }
  // The cells move, in an order that never lands on a cell that has not moved yet.
  std::vector<SpreadSheetCell*> cells;
  // The two flags set the direction for rows and columns. Moving right by 1 has to take columns 3,
  // 2, 1 in that order, so each lands on a place already left. Collecting the cells first keeps
  // MoveTo from disturbing the walk.
  view->Rows().ForEachCell(
      sourceArea_, [&](SpreadSheetCell* cell) { cells.push_back(cell); }, dy <= 0, dx <= 0);
  for (SpreadSheetCell* cell : cells) cell->MoveTo(cell->RowIndex() + dy, cell->ColumnIndex() + dx);
  // The merges are added at the target after the cells have arrived there.
  if (!replaying)
    for (const Area& m : merges)
      view->MergedCells().Add(Area{m.Left + targetArea_.Left, m.Top + targetArea_.Top,
                                   m.Right + targetArea_.Left, m.Bottom + targetArea_.Top});
  SpreadSheet()->FormulaController().UpdateAnchorsAndBounds();
  SpreadSheet()->FormulaController().ArrayFormulaAreasChanged();
  view->DimensionChanged();
  view->AddChanges({SpreadSheetChange::sscData, SpreadSheetChange::sscLayout,
                    SpreadSheetChange::sscDimension, SpreadSheetChange::sscModified});
}

// ---- Undo commands ------------------------------------------------------------------------

void SpreadSheetHistoryInsertStylesCommand::Redo() {
  // The helper lives just for this call. Its constructor and destructor supply the update bracket,
  // and the area and direction are handed to ApplyInsertedStyles directly.
  SpreadSheetTableViewInsertCellsHelper helper(view_);
  helper.ApplyInsertedStyles(area_, modification_);
}

// Insertion and deletion over the same area move the remaining cells in opposite ways, so one
// recorded area and modification serve both directions. ProcessCore is used because they were
// already settled when the command was recorded.
void SpreadSheetHistoryDeleteCommand::RunInsertion() {
  SpreadSheetTableViewInsertCellsHelper helper(view_);
  helper.ProcessCore(area_, modification_);
}

void SpreadSheetHistoryDeleteCommand::RunDeletion() {
  SpreadSheetTableViewDeleteCellsHelper helper(view_);
  helper.ProcessCore(area_, modification_);
}

SpreadSheetHistoryActionClass SpreadSheetHistoryMoveCellCommand::ActionClass() const {
  return &SpreadSheetHistoryMoveCellsAction::Create;
}

// Moves the block from the target to the source corner and then swaps the two areas, so the next
// call goes the other way. One method thus serves undo and redo in turn, as long as the calls
// alternate.
void SpreadSheetHistoryMoveCellCommand::MoveBack() {
  {
    // The inner block ends the helper, and with it the view update, before the areas are swapped.
    SpreadSheetTableViewMoveCellsModificationHelper helper(view_);
    helper.Process(targetArea_, core::Point{sourceArea_.Left, sourceArea_.Top});
  }
  std::swap(sourceArea_, targetArea_);
}

}  // namespace qv::sheet
