/*
 * Lays out one open table: it turns the table's grid into cell rectangles, moves the rows
 * controller from cell to cell, and places the horizontal separators between table rows. On
 * construction it computes the grid, starts the table in the view info manager and redirects the
 * rows to a column controller of its own. Each later paragraph's cell then either stays, moves to
 * another cell, opens a nested table or leaves this one. When a cell's first row does not fit, the
 * rollback removes the invalid rows and restarts at a table row, or gives up the whole table. The
 * grid, the row anchors and the manager's current cell bottom are shared by these steps, so their
 * order matters.
 */
#include "wordprocessor/layout/tables/tables_controller_table_state.h"

#include <algorithm>

#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/layout/rows/bottom_text_indent_calculators.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/tables/table_cell_column_controller.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_border_calculator.h"
#include "wordprocessor/model/tables/table_cell_horizontal_border_calculator.h"
#include "wordprocessor/model/tables/table_cell_vertical_border_calculator.h"
#include "wordprocessor/model/tables/table_grid.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

int32_t ModelUnitsOf(const WidthUnit& unit) {
  // A width of any other type counts as 0 here, so callers can add and compare margins without
  // checking the type.
  return unit.Type() == WidthUnitType::ModelUnits ? unit.Value() : 0;
}

int32_t ActualCellSpacingOf(const TableRow& row) {
  // Doubled because neighbouring cells share it: a spacing of 15 gives 30, of which
  // CalculateCellBounds takes 15 from each side of an inner gap and the full 30 at the row's outer
  // edges.
  return 2 * ModelUnitsOf(row.GetCellSpacing());
}

// The index of the position in the sorted set.
int32_t PositionIndex(const std::vector<int32_t>& positions, int32_t position) {
  // Exact for a position in the set; for another one this is the index where it would be inserted.
  return static_cast<int32_t>(std::lower_bound(positions.begin(), positions.end(), position) -
                              positions.begin());
}

void InsertPosition(std::vector<int32_t>& positions, int32_t position) {
  // Keeps the list sorted and free of duplicates, so that equal edges of different rows become one
  // border and PositionIndex can search it.
  const auto at = std::lower_bound(positions.begin(), positions.end(), position);
  if (at == positions.end() || *at != position) positions.insert(at, position);
}

}  // namespace

// Builds the geometry without a controller: the base gets null, so on such an object no method may
// run that calls GetTablesController or GetRowsController. The manager is borrowed, not owned.
TablesControllerTableState::TablesControllerTableState(
    Table& table, const DocumentModelUnitToLayoutUnitConverter& converter,
    TableViewInfoManager* tableViewInfoManager, bool nested)
    : TablesControllerStateBase(nullptr),
      table_(table),
      converter_(converter),
      tableViewInfoManager_(tableViewInfoManager),
      nested_(nested) {
  PrepareCellsBounds();
}

TablesControllerTableState::TablesControllerTableState(TablesController& tablesController,
                                                       TableCell& startCell, bool simpleView,
                                                       bool firstContentInParentCell)
    : TablesControllerStateBase(&tablesController),
      table_(*startCell.GetTable()),
      converter_(*tablesController.GetRowsController()
                      .GetPieceTable()
                      .DocumentModel()
                      ->ToDocumentLayoutUnitConverter()),
      tableViewInfoManager_(nullptr),
      horizontalBordersCalculator_(std::make_unique<TableCellHorizontalBorderCalculator>(table_)),
      nested_(table_.NestedLevel() > 0),
      currentCell_(&startCell),
      currentRow_(startCell.Row()) {
  // The enclosing table's state is still the top of the stack.
  TableViewInfoManager* parent =
      tablesController.IsInsideTable()
          ? static_cast<TablesControllerTableState&>(tablesController.State())
                .GetTableViewInfoManager()
          : nullptr;
  // The manager is owned here but used through the raw pointer, which the other constructor fills
  // with a borrowed one.
  ownedManager_ = tablesController.CreateTableViewInfoManager(parent);
  tableViewInfoManager_ = ownedManager_.get();
  // PrepareTable looks up the grid rectangles of cells, so they have to exist first.
  PrepareCellsBounds();
  PrepareTable(simpleView, firstContentInParentCell);
}

TablesControllerTableState::~TablesControllerTableState() = default;

RowsController& TablesControllerTableState::GetRowsController() const {
  return GetTablesController().GetRowsController();
}

int32_t TablesControllerTableState::BottomTextIndent(
    int32_t rowSeparatorIndex, std::unique_ptr<HorizontalCellBordersInfoList>& borders) const {
  return BottomTextIndentCalculatorBase::CreateCalculator(table_, *horizontalBordersCalculator_,
                                                          converter_, rowSeparatorIndex)
      ->CalculateBottomTextIndent(borders);
}

// The anchor takes over the border list that the indent calculation hands back, so position,
// indent and borders describe the same row separator.
std::unique_ptr<TableCellVerticalAnchor> TablesControllerTableState::NewAnchor(
    int32_t position, int32_t rowSeparatorIndex) const {
  std::unique_ptr<HorizontalCellBordersInfoList> borders;
  const int32_t indent = BottomTextIndent(rowSeparatorIndex, borders);
  return std::make_unique<TableCellVerticalAnchor>(position, indent, std::move(borders));
}

void TablesControllerTableState::MoveCurrentRowTo(int32_t top) const {
  core::Rect& bounds = GetRowsController().CurrentRow()->Bounds;
  // The height is taken before Top changes, so the row is shifted and not stretched.
  const int32_t height = bounds.Height();
  bounds.Top = top;
  bounds.Bottom = top + height;
}

// Starts the table at the current row: finds its text area, computes the vertical borders, places
// the top separator and enters the first cell. Lengths from the model are converted with Layout
// before they are combined with column coordinates.
void TablesControllerTableState::PrepareTable(bool simpleView, bool firstContentInParentCell) {
  RowsController& rows = GetRowsController();
  Column& column = *rows.CurrentColumn();
  TableViewInfoManager& manager = *tableViewInfoManager_;
  const bool match = rows.MatchHorizontalTableIndentsToTextEdge();
  manager.MatchHorizontalTableIndentsToTextEdge = match;
  manager.AllowTablesToExtendIntoMargins = rows.AllowTablesToExtendIntoMargins();

  const int32_t modelRelativeIndent = CalculateModelRelativeIndent(match);
  const WidthUnit& tableIndent = table_.GetTableIndent();
  // An indent applies to left-aligned tables alone; other alignments get their offset per row in
  // CalculateRowOffset.
  const int32_t indent = tableIndent.Type() == WidthUnitType::ModelUnits &&
                                 table_.TableAlignment() == RichTextTableRowAlignment::Left
                             ? tableIndent.Value()
                             : 0;
  int32_t leftOffset = Layout(indent + modelRelativeIndent);
  const TableRow& firstRow = *table_.Rows().First();
  const int32_t rightCellMargin =
      Layout(ModelUnitsOf(firstRow.Cells().First()->GetActualRightMargin()));
  const int32_t rightBorder =
      match
          ? Layout(TableCellVerticalBorderCalculator::GetRightBorderWidth(*firstRow.Cells().Last()))
          : 0;

  int32_t top = rows.CurrentRow()->Bounds.Top;
  TextArea area;
  TableViewInfo* tableViewInfo = nullptr;
  const WidthUnitInfo preferred = table_.GetActualPreferredWidth();
  // An autofit table without a preferred width adapts to the space it gets, so the row is first
  // moved to where a width of 1 fits and the table is built in the area found there. Any other
  // table is built against the whole column first, and then a place as wide as the column is
  // sought.
  if (table_.TableLayout() == RichTextTableLayoutType::Autofit &&
      (preferred.Type() == WidthUnitType::Nil || preferred.Type() == WidthUnitType::Auto)) {
    top = rows.MoveCurrentRowDownToFitTable(1, top);
    area = rows.GetTextAreaForTable();
    tableViewInfo = manager.StartNewTable(table_, leftOffset, rightCellMargin,
                                          firstContentInParentCell, area, maxTableWidth_);
  } else {
    area = TextArea::Create(column.Bounds.Left, column.Bounds.Right - rightBorder);
    tableViewInfo = manager.StartNewTable(table_, leftOffset, rightCellMargin,
                                          firstContentInParentCell, area, maxTableWidth_);
    top = rows.MoveCurrentRowDownToFitTable(column.Bounds.Width(), top);
    area = rows.GetTextAreaForTable();
  }
  // Positions are relative to the column's left edge. With the column at 100 and the text area
  // starting at 130, the offset is 30 and all borders move right by 30.
  tableViewInfo->SetTextAreaOffset(area.Start - column.Bounds.Left);
  leftOffset += tableViewInfo->TextAreaOffset();
  // The initial positions come first because they set the cell bounds and the table's right edge,
  // which the aligned positions then shift. Separate statements fix this order; as arguments of
  // one call they could be evaluated either way round.
  std::vector<int32_t> initial = CalculateInitialPositions(*manager.GetTableGrid(), leftOffset);
  std::vector<int32_t> aligned = CalculateAlignedPositions(simpleView);
  tableViewInfo->SetVerticalBorderPositions(
      std::make_unique<VerticalBorderPositions>(std::move(initial), std::move(aligned)));
  tableViewInfo->SetLeftOffset(leftOffset);
  tableViewInfo->SetModelRelativeIndent(modelRelativeIndent);

  currentRow_ = currentCell_->Row();
  // Saved before the row is moved into the first cell, so that a rollback to the table's start can
  // put it back.
  rowBoundsBeforeTableStart_ = rows.CurrentRow()->Bounds;
  // The top separator has to exist before the cell bounds are calculated, because their top is
  // read from it.
  manager.SetRowSeparator(0, NewAnchor(top, 0));

  const core::Rect bounds = CalculateCellBounds(*currentCell_);
  const core::Rect text = CalculateTextBounds(*currentCell_, bounds);
  // The rows' present column controller becomes the parent of the new one; LeaveCurrentTable
  // reinstalls it from there.
  cellColumnController_ = std::make_unique<TableCellColumnController>(
      &rows.ColumnController(), &column, text.Left, text.Top, text.Width(), tableViewInfo,
      currentCell_);
  rows.SetColumnController(cellColumnController_.get());
  manager.SetColumnController(cellColumnController_.get());
  // The manager gets the cell in the column's coordinates, while the text bounds stay relative to
  // the column's left edge.
  core::Rect shifted = bounds;
  shifted.Left += column.Bounds.Left;
  shifted.Right += column.Bounds.Left;
  manager.StartNextCell(*currentCell_, shifted, CellBounds(*currentCell_), text);

  MoveCurrentRowTo(text.Top);
  const TableCellVerticalAnchor* topAnchor = tableViewInfo->TopAnchor();
  // An empty cell ends where its text would begin, below the separator's indent.
  manager.SetCurrentCellBottom(topAnchor->VerticalPosition() + topAnchor->BottomTextIndent());
  rows.SetCurrentColumn(cellColumnController_->GetStartColumn());
  rows.OnCellStart();
  currentCellRowCount_ = 0;
}

// Follows parent cells upwards, so from a cell at level 2 a table at level 0 gets the level 0 cell
// around it. The result may be null or belong to another table of the same level, so the caller
// has to compare tables.
TableCell* TablesControllerTableState::ClimbToCurrentLevel(TableCell* cell) const {
  const int32_t level = table_.NestedLevel();
  while (cell && cell->GetTable()->NestedLevel() > level) cell = cell->GetTable()->ParentCell();
  return cell;
}

void TablesControllerTableState::EnsureCurrentCell(TableCell* cell) {
  TablesController& controller = GetTablesController();
  const int32_t level = table_.NestedLevel();
  // After a rollback to a row start the cell is entered again even if it is still the current one,
  // because its laid-out content was removed.
  if (restartFrom_ == RestartFrom::CellStart) {
    if (TableCell* climbed = ClimbToCurrentLevel(cell)) ChangeCurrentCell(*climbed);
    // Cleared only after ChangeCurrentCell, which reads the flag to skip finishing the removed
    // cell.
    restartFrom_ = RestartFrom::NoRestart;
    if (cell && cell->GetTable()->NestedLevel() > level) controller.StartNewTable(*cell);
    return;
  }
  if (cell == currentCell_) return;
  // Every branch that leaves the table ends this state: nothing may follow it.
  if (!cell || cell == table_.ParentCell()) return controller.LeaveCurrentTable(cell);
  if (cell->GetTable() == &table_) return ChangeCurrentCell(*cell);
  const int32_t cellLevel = cell->GetTable()->NestedLevel();
  // A different table at the same or an outer level cannot lie inside this one, so the state below
  // decides what to do with the cell.
  if (cellLevel <= level) return controller.LeaveCurrentTable(cell);
  TableCell* climbed = ClimbToCurrentLevel(cell);
  // The cell lies in a nested table. This table first moves to the cell that holds it, so the
  // nested table starts in the right place; if that cell belongs to another table, this one is
  // left.
  if (climbed != currentCell_) {
    if (!climbed || climbed->GetTable() != &table_) return controller.LeaveCurrentTable(cell);
    ChangeCurrentCell(*climbed);
  }
  controller.StartNewTable(*cell);
}

// Closes the current cell, makes the given one current and points the rows controller at its text
// area. The row separator, the bounds, the start in the manager and the start in the column
// controller build on each other in this order.
void TablesControllerTableState::ChangeCurrentCell(TableCell& cell) {
  RowsController& rows = GetRowsController();
  TableViewInfoManager& manager = *tableViewInfoManager_;
  // After a rollback the old cell's rows are gone, and finishing it would place a separator from
  // stale positions.
  if (restartFrom_ == RestartFrom::NoRestart) {
    manager.CurrentCellChanged();
    FinishCurrentCell();
  }
  currentCell_ = &cell;
  currentRow_ = cell.Row();
  const LayoutGridRectangle& grid = CellBounds(cell);
  const int32_t r = grid.RowIndex;
  // Uses currentCell_, which therefore is already the new cell. Without the separator the bounds
  // below would start from a top of 0.
  if (!manager.GetRowStartAnchor(r)) EnsureRowSeparator();
  const core::Rect bounds = CalculateCellBounds(cell);
  const core::Rect text = CalculateTextBounds(cell, bounds);
  manager.BeforeStartNextCell(cell, grid);
  const Column* generated = cellColumnController_->CurrentGeneratedColumn();
  // With no generated column yet, the cell is left unshifted.
  const int32_t columnLeft = generated ? generated->Bounds.Left : 0;
  core::Rect shifted = bounds;
  shifted.Left += columnLeft;
  shifted.Right += columnLeft;
  manager.StartNextCell(cell, shifted, grid, text);
  // Starts in the column where the table row began, not where the previous cell ended, so cells of
  // one row begin side by side even when a neighbour ran on into the next column.
  cellColumnController_->StartNewCell(manager.GetRowStartColumn(r), text.Left, text.Top,
                                      text.Width(), &cell);
  rows.SetCurrentColumn(cellColumnController_->GetStartColumn());
  rows.OnCellStart();
  MoveCurrentRowTo(text.Top);
  const TableCellVerticalAnchor* start = manager.GetRowStartAnchor(r);
  manager.SetCurrentCellBottom(start ? start->VerticalPosition() + start->BottomTextIndent() : 0);
  currentCellRowCount_ = 0;
  manager.CurrentCellChanged();
}

void TablesControllerTableState::EnsureRowSeparator() {
  TableViewInfoManager& manager = *tableViewInfoManager_;
  const int32_t r = RowIndexOf(*currentCell_);
  // The separator goes to the bottom the manager holds now, which FinishCurrentCell has set to the
  // end of the previous cell when there was no rollback.
  std::unique_ptr<TableCellVerticalAnchor> anchor = NewAnchor(manager.CurrentCellBottom(), r);
  anchor->SetTopTextIndent(Layout(ModelUnitsOf(currentCell_->GetActualTopMargin())));
  // Each view info owns its own anchor: the second store gets a copy.
  manager.SetRowSeparator(r, anchor->CloneWithNewVerticalPosition(anchor->VerticalPosition()));
  manager.SetRowSeparatorForCurrentTableViewInfo(r, std::move(anchor));
}

// Closes the cell by placing or moving the separator below it. The cell's bottom comes from its
// content, its bottom margin and the height of its table row, and is then reconciled with what the
// row's earlier cells left there.
void TablesControllerTableState::FinishCurrentCell() {
  if (!currentCell_) return;
  TableViewInfoManager& manager = *tableViewInfoManager_;
  TableCell& cell = *currentCell_;
  const LayoutGridRectangle& grid = CellBounds(cell);
  TableViewInfo* current = manager.CurrentTableViewInfo();
  const TableCellViewInfo* cellViewInfo = manager.CurrentTableCellViewInfo();
  currentCellRowCount_ = 0;
  // A cell continuing a vertical merge lies inside the rows its restarting cell spans: it
  // places no separator (its own bottom would be the top of its row).
  if (grid.RowSpan == 0 || !current || !cellViewInfo) return;
  const int32_t m = Layout(ModelUnitsOf(cell.GetActualBottomMargin()));
  const int32_t top = manager.GetCurrentCellTop();
  int32_t b = manager.CurrentCellBottom() + m;
  bool exact = false;
  // A row height binds just cells of a single row; a vertically merged cell covers several rows
  // and keeps its content height.
  if (grid.RowSpan == 1) {
    const HeightUnit& height = currentRow_->Height();
    if (height.Type() != HeightUnitType::Auto) {
      const int32_t h = Layout(height.Value());
      // With top 100, content ending at 150 and a margin of 5, b is 155. An exact height of 40
      // sets it to 140 although the content is taller; a minimum height of 80 raises it to 180.
      if (height.Type() == HeightUnitType::Exact) {
        b = top + h;
        exact = true;
      } else if (b - top < h) {
        b = top + h;
      }
    }
  }
  // The separator below the cell: a cell in row 1 spanning 2 rows ends at separator 3.
  const int32_t s = grid.RowIndex + grid.RowSpan;
  std::unique_ptr<TableCellVerticalAnchor> anchor;
  if (const TableCellVerticalAnchor* existing =
          current->Anchors().GetItem(cellViewInfo->BottomAnchorIndex())) {
    // Replaces the smaller bottom margin of an earlier cell by this one: a separator at 200 with
    // indent 5 has content down to 195, so a margin of 10 needs at least 205. Exact heights are
    // not extended.
    if (existing->TopTextIndent() < m && !exact)
      b = std::max(b, existing->VerticalPosition() - existing->TopTextIndent() + m);
    // The candidate gets its own copy of the border list, since the existing anchor goes on owning
    // its list.
    const TableCellVerticalAnchor candidate(
        b, existing->BottomTextIndent(),
        existing->CellBorders()
            ? std::make_unique<HorizontalCellBordersInfoList>(*existing->CellBorders())
            : nullptr);
    anchor = TableCellColumnController::GetMaxAnchor(*existing, candidate);
    anchor->SetTopTextIndent(m);
  } else {
    anchor = NewAnchor(b, s);
    anchor->SetTopTextIndent(m);
    manager.SetRowSeparator(s, anchor->CloneWithNewVerticalPosition(b));
  }
  manager.SetRowSeparatorForCurrentTableViewInfo(s, std::move(anchor));
  // Stored even if the anchor ended up elsewhere; a following EnsureRowSeparator starts from this
  // value.
  manager.SetCurrentCellBottom(b);
}

void TablesControllerTableState::UpdateCurrentCellHeight(Row& row) {
  UpdateCurrentCellBottom(row.Bounds.Bottom);
}

void TablesControllerTableState::EndParagraph(Row& lastRow) {
  UpdateCurrentCellBottom(lastRow.Bounds.Bottom);
}

void TablesControllerTableState::UpdateCurrentCellBottom(int32_t bottom) {
  if (!currentCell_) return;
  // The bottom only grows within a cell, so a row ending at 280 leaves a bottom of 300 as it is.
  if (bottom > tableViewInfoManager_->CurrentCellBottom())
    tableViewInfoManager_->SetCurrentCellBottom(bottom);
}

void TablesControllerTableState::AfterMoveRowToNextColumn() {
  tableViewInfoManager_->AfterMoveRowToNextColumn();
  // Positions start again in the new column. Since UpdateCurrentCellBottom never lowers the value,
  // the old column's bottom would otherwise remain.
  tableViewInfoManager_->SetCurrentCellBottom(0);
  // The next row counts as the first of this cell part, so CanFitRowToColumn treats it as a
  // possible reason for a rollback.
  currentCellRowCount_ = 0;
  tableViewInfoManager_->CurrentCellChanged();
}

// Checks in order an accepted oversized first row, rows after the cell's first, and the first row
// itself. Just the last case can answer FirstCellRowNotFitted; PlainRowNotFitted leaves the table
// rows in place.
CanFitCurrentRowToColumnResult TablesControllerTableState::CanFitRowToColumn(
    int32_t lastTextRowBottom, const Column& column) {
  TablesController& controller = GetTablesController();
  TableViewInfoManager& manager = *tableViewInfoManager_;
  int32_t bottomAnchor = 0;
  if (controller.IsInfinityHeight(manager.GetCurrentTopLevelTableViewInfoIndex(), bottomAnchor)) {
    // The row was already at the top of its column, where another rollback would repeat without
    // end. With a bottom anchor of 1, cells that start at anchor 0 fit at any height, and those
    // starting at anchor 1 or below do not.
    if (nested_ || manager.GetCurrentCellTopAnchorIndex() < bottomAnchor)
      return CanFitCurrentRowToColumnResult::RowFitted;
    manager.SetCurrentCellHasContent();
    return CanFitCurrentRowToColumnResult::PlainRowNotFitted;
  }
  int32_t breakBottom = 0;
  if (currentCellRowCount_ > 0) {
    // A recorded break replaces the column's bottom: with a break at 800 in a column ending at
    // 1000, a row ending at 850 does not fit.
    const int32_t limit = controller.GetTableBreak(&table_, manager.GetCurrentTableViewInfoIndex(),
                                                   breakBottom) == TableBreakType::NextPage
                              ? breakBottom
                              : column.Bounds.Bottom;
    return lastTextRowBottom > limit ? CanFitCurrentRowToColumnResult::PlainRowNotFitted
                                     : CanFitCurrentRowToColumnResult::RowFitted;
  }
  // The cell's first row: a break recorded for this table or, while the cell part starts
  // its table view info that starts its parent cell, for an enclosing table.
  bool found = false;
  if (!manager.IsFirstTableRowViewInfoInColumn()) {
    const TableCell* cell = currentCell_;
    const TableViewInfoManager* level = &manager;
    while (cell && level) {
      found = controller.GetTableBreak(cell->GetTable(), level->GetCurrentTableViewInfoIndex(),
                                       breakBottom) == TableBreakType::NextPage;
      // For a cell merged over several rows a break counts only when it lies exactly at the
      // current cell's top; otherwise its first row is accepted at once.
      if (cell->VerticalMerging() == MergingState::Restart &&
          cell->GetVerticalSpanCells().size() > 1) {
        if (!found || breakBottom != manager.GetCurrentCellTop())
          return CanFitCurrentRowToColumnResult::RowFitted;
      }
      // The search moves outwards only while this cell opens its view info and the table is the
      // first content of its parent cell. Otherwise something already stands above it, and an
      // enclosing table's break does not concern this row.
      if (found || level->GetCurrentCellTopAnchorIndex() > 0 ||
          !level->IsCurrentCellViewInfoFirst() || !level->IsFirstContentInParentCell())
        break;
      level = level->GetParentTableViewInfoManager();
      cell = cell->GetTable()->ParentCell();
    }
  }
  if (found) {
    if (lastTextRowBottom > breakBottom) {
      manager.SetCurrentCellHasContent();
      return CanFitCurrentRowToColumnResult::PlainRowNotFitted;
    }
    return CanFitCurrentRowToColumnResult::RowFitted;
  }
  // Without a break the column itself decides. A row ending exactly at the column's bottom still
  // fits.
  return column.Bounds.Bottom < lastTextRowBottom
             ? CanFitCurrentRowToColumnResult::FirstCellRowNotFitted
             : CanFitCurrentRowToColumnResult::RowFitted;
}

// Finds the table row from which layout has to be redone, going up so that no vertically merged
// cell is cut. Returns 0 when the whole table has to go.
int32_t TablesControllerTableState::GetFirstInvalidRowIndex() const {
  int32_t index = RowIndexOf(*currentCell_);
  while (index > 0) {
    const TableRow& row = *table_.Rows().Items(index);
    int32_t first = index;
    for (int32_t c = 0; c < row.Cells().Count(); ++c) {
      TableCell* other = row.Cells().Items(c);
      // The current cell is skipped, so just merges of its neighbours pull the start upwards.
      if (other == currentCell_ || other->VerticalMerging() != MergingState::Continue) continue;
      if (TableCell* start = table_.GetFirstCellInVerticalMergingGroup(other))
        first = std::min(first, RowIndexOf(*start));
    }
    // One step may land in a row crossed by another merge, so the new row is checked again. From
    // row 3 with a merge begun in row 2, and row 2 crossed by one begun in row 1, the result is 1.
    // Each pass lowers the index, so the loop ends.
    if (first >= index) break;
    index = first;
  }
  return index;
}

// Removes the rows that became invalid and chooses where layout resumes: at the start of a table
// row while this state lives on, or at the table's start, which ends this state.
int32_t TablesControllerTableState::RollbackToStartOfRowTableOnFirstCellRowColumnOverfull(
    bool firstTableRowViewInfoInColumn, bool innerMostTable) {
  TablesController& controller = GetTablesController();
  TableViewInfoManager& manager = *tableViewInfoManager_;
  int32_t firstInvalidRow = 0;
  // When the row already stands first in its column, moving it on gains nothing. A top-level table
  // then accepts the overflow through an infinity break; a nested one keeps row 0 and is given up
  // entirely, leaving the decision to the enclosing table.
  if (firstTableRowViewInfoInColumn) {
    if (!nested_) {
      controller.AddInfinityTableBreak(manager.GetCurrentTableViewInfoIndex(),
                                       manager.GetCurrentCellBottomAnchorIndex());
      firstInvalidRow = GetFirstInvalidRowIndex();
    }
  } else {
    // Enclosing tables add no break of their own in the same rollback; CanFitRowToColumn finds the
    // inner one at the inner level.
    if (innerMostTable)
      controller.AddTableBreak(&table_, manager.GetCurrentTableViewInfoIndex(),
                               manager.GetCurrentCellTop());
    firstInvalidRow = GetFirstInvalidRowIndex();
  }
  manager.RemoveAllInvalidRowsOnColumnOverfull(firstInvalidRow);
  if (firstInvalidRow > 0) {
    // EnsureCurrentCell sees this on the next paragraph and enters the cell anew without finishing
    // the old one.
    restartFrom_ = RestartFrom::CellStart;
    const TableRow& row = *table_.Rows().Items(firstInvalidRow);
    // Continuing cells are passed over, so layout resumes at the first cell that starts content of
    // its own in this row.
    for (int32_t c = 0; c < row.Cells().Count(); ++c)
      if (row.Cells().Items(c)->VerticalMerging() != MergingState::Continue)
        return row.Cells().Items(c)->StartParagraphIndex();
    RaiseInternalError();
  }
  restartFrom_ = RestartFrom::TableStart;
  // Both values are copied because the state is destroyed before the return statement uses them.
  const int32_t start = table_.Rows().First()->Cells().First()->StartParagraphIndex();
  const bool nested = nested_;
  LeaveCurrentTable(true, nested);
  controller.ReturnToPrevState();  // frees this state
  // A nested table returns -1, so the controller's loop asks the enclosing table, which is now on
  // top.
  return nested ? -1 : start;
}

void TablesControllerTableState::CompleteTableViewInfos() {
  TableViewInfoManager& manager = *tableViewInfoManager_;
  manager.FixColumnOverflow();
  const CountedList<TableViewInfo>& infos = manager.GetTableViewInfos();
  for (int32_t i = 0; i < infos.Count(); ++i) infos[i]->Complete(0, 0);
  // A first view info without cells means that nothing of the table stayed in its first column, so
  // it is taken out of the column.
  if (infos.Count() > 0 && infos[0]->Cells().Empty()) {
    // The counted reference keeps the view info alive while the column drops it.
    const Counted<TableViewInfo> first(infos[0]);
    // The second view info becomes the first and must not point back to the removed one.
    if (infos.Count() > 1) infos[1]->SetPrevTableViewInfo(nullptr);
    if (Column* column = first->TopLevelColumn())
      column->RemoveTableViewInfoWithContent(first.Get());
  }
}

// Gives the rows controller back to the surrounding column. Leaving normally finishes the last
// cell and continues below the table; before a restart the cell is not finished and the row
// returns to where the table began.
void TablesControllerTableState::LeaveCurrentTable(bool beforeRestart, bool rollbackParent) {
  RowsController& rows = GetRowsController();
  if (!beforeRestart) {
    // Needs currentCell_, which is cleared further down, and has to place the last separator
    // before the view infos are completed.
    FinishCurrentCell();
    CompleteTableViewInfos();
    // A nested table keeps the breaks, since the enclosing table may still roll back and lay it
    // out again.
    if (!nested_) GetTablesController().RemoveAllTableBreaks();
  }
  tableViewInfoManager_->LeaveCurrentTable(beforeRestart);
  TableCellColumnController& cells = *cellColumnController_;
  // After the table, text goes on in the last column it reached. A restart returns to the first
  // column, or stays in the current one when the enclosing table rolls back too.
  Column* column = !beforeRestart   ? cells.LastGeneratedColumn()
                   : rollbackParent ? cells.CurrentGeneratedColumn()
                                    : cells.FirstGeneratedColumn();
  // The cell column controller belongs to this state and dies with it, so the rows must stop using
  // it first.
  rows.SetColumnController(cells.Parent());
  // From here on UpdateCurrentCellBottom and FinishCurrentCell do nothing.
  currentCell_ = nullptr;
  rows.SetCurrentColumn(column);
  if (beforeRestart) {
    rows.CurrentRow()->Bounds = rowBoundsBeforeTableStart_;
  } else {
    MoveCurrentRowTo(tableViewInfoManager_->GetLastTableBottom());
    core::Rect& bounds = rows.CurrentRow()->Bounds;
    // The row still has the width of the last cell and is widened to the column again.
    bounds.Left = column->Bounds.Left;
    bounds.Right = column->Bounds.Right;
  }
}

int32_t TablesControllerTableState::Layout(int32_t modelUnits) const {
  return converter_.ToLayoutUnits(modelUnits);
}

const LayoutGridRectangle& TablesControllerTableState::CellBounds(const TableCell& cell) const {
  // Throws std::out_of_range for a cell of another table.
  return cellsBounds_.at(&cell);
}

// Fills the grid from the model in two passes, because a row span can be counted only when the
// column indexes of the rows below are known.
void TablesControllerTableState::PrepareCellsBounds() {
  cellsBounds_.clear();
  const TableRowCollection& rows = table_.Rows();
  for (int32_t r = 0; r < rows.Count(); ++r) {
    const TableRow& row = *rows.Items(r);
    // Columns left empty before the row's first cell shift its index: with a grid-before of 2 the
    // first cell starts at column 2.
    int32_t column = row.GridBefore();
    for (int32_t c = 0; c < row.Cells().Count(); ++c) {
      const TableCell* cell = row.Cells().Items(c);
      LayoutGridRectangle& grid = cellsBounds_[cell];
      grid.RowIndex = r;
      grid.ColumnIndex = column;
      grid.ColumnSpan = cell->ColumnSpan();
      column += cell->ColumnSpan();
    }
  }
  for (int32_t r = 0; r < rows.Count(); ++r) {
    const TableRow& row = *rows.Items(r);
    for (int32_t c = 0; c < row.Cells().Count(); ++c) {
      const TableCell* cell = row.Cells().Items(c);
      LayoutGridRectangle& grid = cellsBounds_[cell];
      switch (cell->VerticalMerging()) {
        case MergingState::None:
          grid.RowSpan = 1;
          break;
        case MergingState::Continue:
          // FinishCurrentCell recognises a continuing cell by this 0 and places no separator for
          // it.
          grid.RowSpan = 0;
          break;
        case MergingState::Restart:
          grid.RowSpan = CalculateRowSpan(*cell, r);
          break;
      }
    }
  }
}

int32_t TablesControllerTableState::CalculateRowSpan(const TableCell& cell,
                                                     int32_t rowIndex) const {
  const LayoutGridRectangle& start = cellsBounds_.at(&cell);
  const TableRowCollection& rows = table_.Rows();
  int32_t span = 1;
  for (int32_t r = rowIndex + 1; r < rows.Count(); ++r) {
    const TableRow& row = *rows.Items(r);
    bool continues = false;
    for (int32_t c = 0; c < row.Cells().Count() && !continues; ++c) {
      const TableCell* next = row.Cells().Items(c);
      const LayoutGridRectangle& grid = cellsBounds_.at(next);
      // A cell continues the merge only with the same start column and span, so a cell that merely
      // overlaps ends it. A merge begun in row 1 and continued in rows 2 and 3 gives a span of 3.
      continues = next->VerticalMerging() == MergingState::Continue &&
                  grid.ColumnIndex == start.ColumnIndex && grid.ColumnSpan == start.ColumnSpan;
    }
    if (!continues) break;
    ++span;
  }
  return span;
}

// Turns grid widths into the cells' left and right edges and collects the distinct edges, before
// any row alignment. It also sets tableRight_, the right edge of the widest row.
std::vector<int32_t> TablesControllerTableState::CalculateInitialPositions(const TableGrid& grid,
                                                                           int32_t leftOffset) {
  const TableGridColumnList& columns = grid.Columns();
  const auto widthOf = [&](int32_t index) {
    // Widths below 1 and columns outside the grid count as 1, so each column keeps distinct edges.
    // With an offset of 10 and widths 50, 0 and 30, the edges are 10, 60, 61 and 91.
    return index >= 0 && index < static_cast<int32_t>(columns.size())
               ? std::max(columns[static_cast<size_t>(index)].Width, 1)
               : 1;
  };
  std::vector<int32_t> positions;
  tableRight_ = 0;
  const TableRowCollection& rows = table_.Rows();
  for (int32_t r = 0; r < rows.Count(); ++r) {
    const TableRow& row = *rows.Items(r);
    int32_t x = leftOffset;
    int32_t column = 0;
    for (; column < row.GridBefore(); ++column) x += widthOf(column);
    InsertPosition(positions, x);
    for (int32_t c = 0; c < row.Cells().Count(); ++c) {
      const TableCell* cell = row.Cells().Items(c);
      int32_t width = 0;
      for (int32_t i = 0; i < cell->ColumnSpan(); ++i) width += widthOf(column++);
      LayoutGridRectangle& bounds = cellsBounds_[cell];
      // Just the horizontal edges are known here; CalculateCellBounds adds the top later.
      bounds.Bounds = core::Rect{x, 0, x + width, 0};
      x += width;
      InsertPosition(positions, x);
    }
    tableRight_ = std::max(tableRight_, x);
  }
  return positions;
}

int32_t TablesControllerTableState::CalculateRowOffset(const TableRow& row, bool simpleView) const {
  switch (row.TableRowAlignment()) {
    case RichTextTableRowAlignment::Center: {
      // With a table width of 600 and a right edge at 400 the row moves by 100. A table wider than
      // its space gets a negative offset and sticks out on both sides, except in the simple view,
      // where it stays at 0.
      const int32_t offset = (maxTableWidth_ - tableRight_) / 2;
      return simpleView && offset < 0 ? 0 : offset;
    }
    case RichTextTableRowAlignment::Right: {
      int32_t offset = maxTableWidth_ - tableRight_;
      // A top-level row moves further right by the first cell's left margin; nested tables end at
      // the given width.
      if (!nested_ && table_.Rows().Count() > 0 && table_.Rows().First()->Cells().Count() > 0)
        offset +=
            Layout(ModelUnitsOf(table_.Rows().First()->Cells().First()->GetActualLeftMargin()));
      return offset;
    }
    default:
      return 0;
  }
}

void TablesControllerTableState::AddRowAlignedPositions(std::vector<int32_t>& positions,
                                                        const TableRow& row, int32_t offset) {
  for (int32_t c = 0; c < row.Cells().Count(); ++c) {
    LayoutGridRectangle& grid = cellsBounds_[row.Cells().Items(c)];
    // Changes the stored bounds in place, so it may run only once after each
    // CalculateInitialPositions, or the offset would add up.
    grid.Bounds.Left += offset;
    grid.Bounds.Right += offset;
    InsertPosition(positions, grid.Bounds.Left);
  }
  // Inner right edges equal the next cell's left one, so just the last one has to be added.
  if (row.Cells().Count() > 0)
    InsertPosition(positions, cellsBounds_[row.Cells().Last()].Bounds.Right);
}

// Shifts the rows by their alignment and renumbers the grid columns to the edges that result,
// since differently aligned rows no longer share the model's columns.
std::vector<int32_t> TablesControllerTableState::CalculateAlignedPositions(bool simpleView) {
  std::vector<int32_t> positions;
  const TableRowCollection& rows = table_.Rows();
  for (int32_t r = 0; r < rows.Count(); ++r)
    AddRowAlignedPositions(positions, *rows.Items(r),
                           CalculateRowOffset(*rows.Items(r), simpleView));
  // A second loop, because indexes are final only when the edges of all rows are in the list. With
  // a row at 0, 100, 200 and one cell centred from 50 to 150, the edges are 0, 50, 100, 150, 200;
  // the centred cell spans 2 columns with one free column before and one after.
  for (int32_t r = 0; r < rows.Count(); ++r) {
    TableRow& row = *rows.Items(r);
    if (row.Cells().Count() == 0) continue;
    const int32_t gridBefore =
        PositionIndex(positions, cellsBounds_[row.Cells().First()].Bounds.Left);
    const int32_t lastRight =
        PositionIndex(positions, cellsBounds_[row.Cells().Last()].Bounds.Right);
    row.LayoutProperties().GridBefore = gridBefore;
    row.LayoutProperties().GridAfter = static_cast<int32_t>(positions.size()) - 1 - lastRight;
    int32_t column = gridBefore;
    for (int32_t c = 0; c < row.Cells().Count(); ++c) {
      TableCell* cell = row.Cells().Items(c);
      LayoutGridRectangle& grid = cellsBounds_[cell];
      const int32_t span =
          PositionIndex(positions, grid.Bounds.Right) - PositionIndex(positions, grid.Bounds.Left);
      cell->LayoutProperties().ColumnSpan = span;
      grid.ColumnIndex = column;
      grid.ColumnSpan = span;
      column += span;
    }
  }
  return positions;
}

int32_t TablesControllerTableState::CalculateModelRelativeIndent(
    bool matchHorizontalTableIndentsToTextEdge) const {
  // A table without a first cell has no border or margin to align to.
  if (table_.Rows().Count() == 0 || table_.Rows().First()->Cells().Count() == 0) return 0;
  TableCell& first = *table_.Rows().First()->Cells().First();
  const int32_t half = TableCellVerticalBorderCalculator::GetLeftBorderWidth(first, false) / 2;
  if (nested_ || matchHorizontalTableIndentsToTextEdge) return half;
  // Moves the table left so that the first cell's text, not its border, meets the column's edge.
  // With a margin of 100 and a border of 8 the result is -100; a nested table gets +4 instead. The
  // value is in model units.
  return -std::max(half, ModelUnitsOf(first.GetActualLeftMargin()));
}

// Gives the cell's rectangle with zero height, as its content is not laid out yet. The sides come
// from the aligned grid and the top from the separator above the row.
core::Rect TablesControllerTableState::CalculateCellBounds(TableCell& cell) const {
  const LayoutGridRectangle& grid = cellsBounds_.at(&cell);
  core::Rect bounds = grid.Bounds;
  int32_t top = 0;
  if (tableViewInfoManager_)
    if (const TableCellVerticalAnchor* anchor =
            tableViewInfoManager_->GetRowStartAnchor(grid.RowIndex))
      top = anchor->VerticalPosition() + anchor->BottomTextIndent();
  // Margin and border are taken off here and added back in CalculateTextBounds, so text starts at
  // the separator's position plus indent: with 200, 12, a margin of 5 and a border of 2, the
  // cell's top is 205 and the text's is 212.
  top -= Layout(ModelUnitsOf(cell.GetActualTopMargin())) +
         Layout(TableBorderCalculator::GetActualWidth(&cell.GetActualTopCellBorder()));
  bounds.Top = top;
  bounds.Bottom = top;
  const TableRow& row = *cell.Row();
  const int32_t spacing = ActualCellSpacingOf(row);
  if (spacing > 0) {
    const int32_t leftWidth = TableCellVerticalBorderCalculator::GetLeftBorderWidth(cell, true);
    const int32_t rightWidth = TableCellVerticalBorderCalculator::GetRightBorderWidth(cell);
    int32_t left = Layout(spacing + leftWidth / 2);
    int32_t right = Layout(spacing + rightWidth / 2);
    // Cells inside the row take half, since the neighbour supplies the other half of the gap.
    if (grid.ColumnIndex != 0) left /= 2;
    // The row's last cell keeps the whole spacing on its right (the cell ends at the row's
    // last grid column, in either grid).
    if (row.Cells().Last() != &cell) right /= 2;
    bounds.Left += left;
    bounds.Right -= right;
    // Spacing wider than the cell would turn the rectangle inside out, so it keeps a width of 1.
    if (bounds.Right - bounds.Left < 0) bounds.Right = bounds.Left + 1;
  }
  return bounds;
}

core::Rect TablesControllerTableState::CalculateTextBounds(TableCell& cell,
                                                           const core::Rect& bounds) const {
  const int32_t leftWidth = TableCellVerticalBorderCalculator::GetLeftBorderWidth(cell, true);
  const int32_t rightWidth = TableCellVerticalBorderCalculator::GetRightBorderWidth(cell);
  // The larger of the margin and half the border is used, not their sum: a margin of 10 with a
  // border of 30 insets the text by 15.
  const int32_t leftInset = std::max(ModelUnitsOf(cell.GetActualLeftMargin()), leftWidth / 2);
  const int32_t rightInset = std::max(ModelUnitsOf(cell.GetActualRightMargin()), rightWidth / 2);
  const int32_t left = Layout(leftInset);
  const int32_t total = Layout(leftInset + rightInset);
  const int32_t topInset =
      Layout(TableBorderCalculator::GetActualWidth(&cell.GetActualTopCellBorder()) +
             ModelUnitsOf(cell.GetActualTopMargin()));
  const int32_t x = bounds.Left + left;
  const int32_t y = bounds.Top + topInset;
  // Insets wider than the cell leave a text width of 0 instead of a negative one.
  return core::Rect{x, y, x + std::max(bounds.Width() - total, 0), y + bounds.Height()};
}

}  // namespace qv::wp
