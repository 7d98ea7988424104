/*
 * Tracks how a table is spread over columns while its cells are laid out. Each column the table
 * reaches has one table view info, linked to its neighbours, with the rows, cells and vertical
 * anchors that lie there; a row split between columns belongs to both. StartNewTable creates the
 * first one, BeforeStartNextCell and StartNextCell place each cell, and AfterMoveRowToNextColumn
 * divides the table when a cell runs over. The current view info, current cell and cell bottoms
 * change along the way. A nested table has a manager whose parent is the enclosing table's, and
 * changes of the current cell or column are passed up that chain.
 */
#include "wordprocessor/layout/tables/table_view_info_manager.h"

#include <algorithm>

#include "core/exception.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/tables/table_cell_column_controller.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_calculator.h"
#include "wordprocessor/model/tables/table_grid.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// A null parent marks the manager of a top-level table; several methods below act differently on
// that.
TableViewInfoManager::TableViewInfoManager(TableViewInfoManager* parentTableViewInfoManager,
                                           PageController* pageController,
                                           RowsController& rowsController)
    : rowsController_(rowsController),
      pageController_(pageController),
      parent_(parentTableViewInfoManager) {}

TableViewInfoManager::~TableViewInfoManager() = default;

TableViewInfoManager& TableViewInfoManager::TopLevelTableViewInfoManager() {
  TableViewInfoManager* manager = this;
  while (manager->parent_) manager = manager->parent_;
  return *manager;
}

// Once a controller is set it stays: a second call throws, even with the same value or null.
void TableViewInfoManager::SetColumnController(TableCellColumnController* value) {
  if (columnController_) throw core::Exception(u"Can't change ColumnController");
  columnController_ = value;
}

// Null before the first table view info is added and after all of them have been removed.
TableViewInfo* TableViewInfoManager::CurrentTableViewInfo() const {
  return currentTableViewInfoIndex_ >= 0 && currentTableViewInfoIndex_ < tableViewInfos_.Count()
             ? tableViewInfos_[currentTableViewInfoIndex_]
             : nullptr;
}

int32_t TableViewInfoManager::GetCurrentTopLevelTableViewInfoIndex() {
  return TopLevelTableViewInfoManager().currentTableViewInfoIndex_;
}

int32_t TableViewInfoManager::CurrentCellBottom() const {
  // An index of -1 turns into a very large unsigned value, so the one comparison also covers the
  // case without a current view info and gives 0.
  const auto index = static_cast<size_t>(currentTableViewInfoIndex_);
  return index < currentCellBottoms_.size() ? currentCellBottoms_[index] : 0;
}

// Bottoms are kept per table view info, so a cell's bottom in one column doesn't disturb that of
// another column. Without a current view info the value is dropped.
void TableViewInfoManager::SetCurrentCellBottom(int32_t value) {
  if (currentTableViewInfoIndex_ < 0) return;
  const auto index = static_cast<size_t>(currentTableViewInfoIndex_);
  if (index >= currentCellBottoms_.size()) currentCellBottoms_.resize(index + 1, 0);
  currentCellBottoms_[index] = value;
}

// Starting.

TableViewInfo* TableViewInfoManager::StartNewTable(Table& table, int32_t leftOffset,
                                                   int32_t rightCellMargin,
                                                   bool firstContentInParentCell,
                                                   const TextArea& tableTextArea,
                                                   int32_t& maxRight) {
  // Measures the table and creates its first view info. maxRight is an output: the right limit the
  // grid was calculated for. With a text width of 1000, a right cell margin of 10 and a left
  // offset of -10, a top-level table gets 1020 unless indents are matched to the text edge; a
  // nested one gets 1000.
  const int32_t width = tableTextArea.Width();
  maxRight = width;
  if (!parent_ && !MatchHorizontalTableIndentsToTextEdge)
    maxRight = width + rightCellMargin - leftOffset;
  // Percent widths are based on the widened area in either case, 1020 in the example above, also
  // when maxRight stays at the text width.
  const int32_t percentBaseWidth = width - leftOffset + rightCellMargin;
  TableWidthsCalculator widths(table.PieceTable(), &rowsController_.Measurer(), percentBaseWidth);
  TableGridCalculator gridCalculator(&widths, percentBaseWidth, AllowTablesToExtendIntoMargins,
                                     false);
  TableGridResult grid = gridCalculator.CalculateTableGrid(table, maxRight);
  // The calculator either hands over a new grid or points at an existing one. The member has to be
  // tested afterwards, because the move has emptied grid.OwnedGrid.
  ownedGrid_ = std::move(grid.OwnedGrid);
  tableGrid_ = ownedGrid_ ? ownedGrid_.get() : grid.Grid;
  return CreateTableViewInfo(table, firstContentInParentCell);
}

// Starts a table with a ready grid, which the manager takes over; nothing is measured.
TableViewInfo* TableViewInfoManager::StartNewTable(Table& table, std::unique_ptr<TableGrid> grid,
                                                   bool firstContentInParentCell) {
  ownedGrid_ = std::move(grid);
  tableGrid_ = ownedGrid_.get();
  return CreateTableViewInfo(table, firstContentInParentCell);
}

Column* TableViewInfoManager::TopLevelColumnForNewTableViewInfo() const {
  // Inside cells the current column is a cell's column. The loop climbs to the outermost cell
  // controller, whose current generated column is the one that holds the whole nest of tables.
  auto* cells = dynamic_cast<TableCellColumnController*>(&rowsController_.ColumnController());
  if (!cells) return rowsController_.CurrentColumn();
  while (auto* outer = dynamic_cast<TableCellColumnController*>(cells->Parent())) cells = outer;
  return cells->CurrentGeneratedColumn();
}

TableViewInfo* TableViewInfoManager::CreateTableViewInfo(Table& table,
                                                         bool firstContentInParentCell) {
  Column* column = rowsController_.CurrentColumn();
  Column* topLevelColumn = TopLevelColumnForNewTableViewInfo();
  // The 0 is the index of the table's first row in this view info; continuations made in
  // AfterMoveRowToNextColumn pass a later one.
  auto* tableViewInfo = new TableViewInfo(&table, topLevelColumn, column, nullptr, 0,
                                          GetParentTableCellViewInfo(), firstContentInParentCell);
  // Holds a reference until the lists below have theirs. The raw pointer returned stays valid
  // because tableViewInfos_ keeps the object.
  const Counted<TableViewInfo> holder(tableViewInfo);
  if (topLevelColumn) topLevelColumn->Tables().Add(tableViewInfo);
  if (auto* cells = dynamic_cast<TableCellColumnController*>(&rowsController_.ColumnController()))
    cells->AddInnerTable(tableViewInfo);
  currentTableViewInfoIndex_ = AddTableViewInfo(tableViewInfo);
  table_ = &table;
  return tableViewInfo;
}

// Appends to the chain and returns the new index. The caller must make it the current one; this
// method doesn't.
int32_t TableViewInfoManager::AddTableViewInfo(TableViewInfo* tableViewInfo) {
  if (TableViewInfo* last = tableViewInfos_.Last()) {
    last->SetNextTableViewInfo(tableViewInfo);
    tableViewInfo->SetPrevTableViewInfo(last);
  }
  tableViewInfos_.Add(tableViewInfo);
  // Keeps one bottom per view info, and the new one starts at 0.
  currentCellBottoms_.resize(static_cast<size_t>(tableViewInfos_.Count()), 0);
  currentCellBottoms_.back() = 0;
  return tableViewInfos_.Count() - 1;
}

// Finding view infos.

int32_t TableViewInfoManager::GetStartTableViewInfoIndexByRowSeparatorIndex(
    int32_t rowSeparatorIndex) const {
  // Binary search for the view info that holds the top of a row, given the row's index in the
  // table. View infos with rows 0 to 3 and 3 to 5 share the split row 3: for 3 the second one
  // matches by its top row but is passed over, because the previous one ends with that row, and
  // the answer is 0. With rows 0 to 2 and 3 to 5 the answer is 1.
  int32_t low = 0;
  int32_t high = tableViewInfos_.Count() - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const TableViewInfo& item = *tableViewInfos_[middle];
    int compare = 0;
    if (item.TopRowIndex() < rowSeparatorIndex)
      compare = -1;
    else if (item.TopRowIndex() > rowSeparatorIndex)
      compare = 1;
    else if (item.PrevTableViewInfo() &&
             item.PrevTableViewInfo()->BottomRowIndex() == rowSeparatorIndex)
      compare = 1;  // the previous one holds the top of the split row
    if (compare == 0) return middle;
    if (compare < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  // No view info starts exactly there, or the one that does was passed over, so the last one that
  // starts before it is the answer. The result is -1 for an empty list.
  return low - 1;
}

// The counterpart for the lower edge of a row: finds the view info where the content above the
// separator ends. With rows 0 to 3 and 3 to 5, separator 3 gives 0. Separator 4 is the bottom of
// the split row and gives 1, since the row ends in the second column.
int32_t TableViewInfoManager::GetEndTableViewInfoIndexByRowSeparatorIndex(
    int32_t rowSeparatorIndex) const {
  int32_t low = 0;
  int32_t high = tableViewInfos_.Count() - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const TableViewInfo& item = *tableViewInfos_[middle];
    int compare = 0;
    if (rowSeparatorIndex <= item.TopRowIndex())
      compare = 1;
    else if (rowSeparatorIndex > item.BottomRowIndex() + 1)
      compare = -1;
    else if (rowSeparatorIndex == item.BottomRowIndex() + 1 && item.NextTableViewInfo() &&
             item.NextTableViewInfo()->TopRowIndex() == item.BottomRowIndex())
      compare = -1;  // the next one holds the split row's bottom
    if (compare == 0) return middle;
    if (compare < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  // Nothing matched, for example because the rows down to the separator don't exist yet: the last
  // view info is taken, or -1 when there is none.
  return tableViewInfos_.Count() - 1;
}

TableCellVerticalAnchor* TableViewInfoManager::GetRowStartAnchor(int32_t rowIndex) const {
  const int32_t index = GetStartTableViewInfoIndexByRowSeparatorIndex(rowIndex);
  if (index < 0) return nullptr;
  const TableViewInfo& tableViewInfo = *tableViewInfos_[index];
  // Row indexes count from the start of the table, anchor indexes from the top of the view info:
  // row 5 in a view info that starts with row 3 has anchor 2.
  return tableViewInfo.Anchors().GetItem(rowIndex - tableViewInfo.TopRowIndex());
}

Column* TableViewInfoManager::GetRowStartColumn(int32_t rowIndex) const {
  const int32_t index = GetStartTableViewInfoIndexByRowSeparatorIndex(rowIndex);
  return index < 0 ? nullptr : tableViewInfos_[index]->GetColumn();
}

TableViewInfo* TableViewInfoManager::GetRowStartTableViewInfo(const TableRow& row) const {
  const int32_t index =
      GetStartTableViewInfoIndexByRowSeparatorIndex(row.Table()->Rows().IndexOf(&row));
  return index < 0 ? nullptr : tableViewInfos_[index];
}

TableCellVerticalAnchor* TableViewInfoManager::GetBottomCellAnchor() const {
  const TableViewInfo* current = CurrentTableViewInfo();
  if (!current || !currentTableCellViewInfo_) return nullptr;
  return current->Anchors().GetItem(currentTableCellViewInfo_->BottomAnchorIndex());
}

// Separator i lies above row i, so a cell in row 2 with a span of 3 ends at separator 5.
int32_t TableViewInfoManager::GetBottomCellRowSeparatorIndex(const TableCell& cell,
                                                             int32_t rowSpan) {
  return cell.RowIndex() + rowSpan;
}

// Cells.

void TableViewInfoManager::BeforeStartNextCell(TableCell&, const LayoutGridRectangle& gridBounds) {
  // The previous cell may have ended some columns further on, while the next cell of the row
  // starts where the row starts. This goes back to that view info before the cell is placed, and
  // does nothing if it is current already.
  const int32_t index = GetStartTableViewInfoIndexByRowSeparatorIndex(gridBounds.RowIndex);
  if (index < 0 || index == currentTableViewInfoIndex_) return;
  currentTableViewInfoIndex_ = index;
  TableViewInfo* tableViewInfo = tableViewInfos_[index];
  // The enclosing table first gets back the cell part that holds this view info; then the columns
  // follow, from this manager upwards.
  if (parent_) parent_->ChangeCurrentCellViewInfo(tableViewInfo->ParentTableCellViewInfo());
  ChangeCurrentTableViewInfo(tableViewInfo);
}

TableRowViewInfoBase* TableViewInfoManager::CreateRowViewInfo(TableViewInfo& tableViewInfo,
                                                              int32_t rowIndex) const {
  const TableRow& row = *tableViewInfo.GetTable()->Rows().Items(rowIndex);
  const WidthUnit& spacing = row.GetCellSpacing();
  // The stored spacing counts twice: a value of 15 model units gives 30 between cells. Other unit
  // types count as no spacing.
  const int32_t actual = spacing.Type() == WidthUnitType::ModelUnits ? 2 * spacing.Value() : 0;
  if (actual != 0) return new TableRowViewInfoWithCellSpacing(&tableViewInfo, rowIndex, actual);
  return new TableRowViewInfoNoCellSpacing(&tableViewInfo, rowIndex);
}

void TableViewInfoManager::EnsureTableRowViewInfo(TableViewInfo& tableViewInfo, int32_t rowIndex) {
  // Rows are only ever appended, without holes. If the view info starts with row 3 and has no
  // rows, asking for row 5 adds rows 3, 4 and 5.
  while (rowIndex >= tableViewInfo.TopRowIndex() + tableViewInfo.Rows().Count())
    tableViewInfo.Rows().Add(CreateRowViewInfo(
        tableViewInfo, tableViewInfo.TopRowIndex() + tableViewInfo.Rows().Count()));
}

void TableViewInfoManager::AddTableCellViewInfo(TableViewInfo& tableViewInfo,
                                                TableCellViewInfo* cell, int32_t last,
                                                int32_t first) {
  // Both ends are included and count from the top of the view info. Each row the cell spans lists
  // it, not just the first one.
  for (int32_t i = first; i <= last; ++i) {
    EnsureTableRowViewInfo(tableViewInfo, tableViewInfo.TopRowIndex() + i);
    tableViewInfo.Rows()[i]->AddCell(cell);
  }
}

// Creates one cell view info for each column the cell's rows already reach and makes the first of
// them current. BeforeStartNextCell must have selected the right table view info, and there must
// be at least one.
void TableViewInfoManager::StartNextCell(TableCell& cell, const core::Rect& bounds,
                                         const LayoutGridRectangle& gridBounds,
                                         const core::Rect& textBounds) {
  const int32_t r = gridBounds.RowIndex;
  const int32_t k = gridBounds.RowSpan;
  // Take a cell in row 2 with a span of 4, and view infos with rows 0 to 3 and 3 to 5: start is 0
  // and end is 1. The lower limits keep both indexes usable when a search finds nothing.
  const int32_t start = std::max(GetStartTableViewInfoIndexByRowSeparatorIndex(r), 0);
  const int32_t end = std::max(GetEndTableViewInfoIndexByRowSeparatorIndex(r + k), start);
  const int32_t textLeft = bounds.Left + textBounds.Left - gridBounds.Bounds.Left;
  const int32_t textOffset = bounds.Left - gridBounds.Bounds.Left;
  const auto makeCell = [&](TableViewInfo& owner, int32_t top, int32_t bottom) {
    return new TableCellViewInfo(&owner, &cell, bounds.Left, bounds.Width(), textLeft,
                                 textBounds.Width(), textOffset, top, bottom, r, k);
  };

  TableViewInfo& first = *tableViewInfos_[start];
  const int32_t top = r - first.TopRowIndex();
  int32_t bottom = top + k;
  // In the example top is 2 and bottom would be 6, but the first view info has anchors 0 to 4, so
  // its part ends at 4. Without a next view info the index may lie past the existing anchors, as
  // those rows are still to come.
  if (bottom >= first.Anchors().Count() && first.NextTableViewInfo())
    bottom = first.Anchors().Count() - 1;
  TableCellViewInfo* current = makeCell(first, top, bottom);
  first.Cells().Add(current);
  AddTableCellViewInfo(first, current, bottom - 1, top);
  // Filling starts in the first part; the others become current when the content runs over to
  // their columns.
  currentTableCellViewInfo_ = current;
  if (columnController_) columnController_->SetCurrentCellViewInfo(current);

  // A view info in between is covered from its first anchor to its last. It has one row fewer than
  // anchors, so the last row is the count minus 2.
  for (int32_t i = start + 1; i < end; ++i) {
    TableViewInfo& middle = *tableViewInfos_[i];
    TableCellViewInfo* part = makeCell(middle, 0, middle.Anchors().Count() - 1);
    middle.Cells().Add(part);
    AddTableCellViewInfo(middle, part, middle.Anchors().Count() - 2, 0);
  }
  if (end > start) {
    TableViewInfo& last = *tableViewInfos_[end];
    // In the example 2 + 4 - 3 = 3, so the part covers rows 0 to 2 of the second view info, which
    // are rows 3 to 5 of the table.
    const int32_t lastBottom = r + k - last.TopRowIndex();
    TableCellViewInfo* part = makeCell(last, 0, lastBottom);
    last.Cells().Add(part);
    AddTableCellViewInfo(last, part, lastBottom - 1, 0);
  }
  CurrentCellChanged();
}

// Row separators.

void TableViewInfoManager::SetRowSeparator(int32_t rowSeparatorIndex,
                                           std::unique_ptr<TableCellVerticalAnchor> anchor) {
  // Goes to the view info that holds the top of the row, which need not be the current one.
  // Without one the anchor is discarded.
  const int32_t index = GetStartTableViewInfoIndexByRowSeparatorIndex(rowSeparatorIndex);
  if (index < 0) return;
  TableViewInfo& tableViewInfo = *tableViewInfos_[index];
  const int32_t anchorIndex = rowSeparatorIndex - tableViewInfo.TopRowIndex();
  if (anchorIndex >= 0) tableViewInfo.Anchors().SetItem(anchorIndex, std::move(anchor));
}

void TableViewInfoManager::SetRowSeparatorForCurrentTableViewInfo(
    int32_t rowSeparatorIndex, std::unique_ptr<TableCellVerticalAnchor> anchor) {
  TableViewInfo* current = CurrentTableViewInfo();
  if (!current) return;
  const int32_t top = current->TopRowIndex();
  // Limits the index to one past the last anchor, so that no hole appears: separator 7 in a view
  // info starting at row 3 with 2 anchors goes to index 2.
  const int32_t index = std::min(rowSeparatorIndex, top + current->Anchors().Count()) - top;
  // n rows have n + 1 anchors, so the row count is the highest index allowed.
  if (index < 0 || index > current->Rows().Count()) return;  // the anchor is dropped
  current->Anchors().SetItem(index, std::move(anchor));
}

// Questions.

int32_t TableViewInfoManager::GetCurrentCellTop() const {
  // 0 stands for a missing anchor as well as for a real position of 0.
  const TableViewInfo* current = CurrentTableViewInfo();
  const TableCellVerticalAnchor* anchor =
      current && currentTableCellViewInfo_
          ? current->Anchors().GetItem(currentTableCellViewInfo_->TopAnchorIndex())
          : nullptr;
  return anchor ? anchor->VerticalPosition() : 0;
}

int32_t TableViewInfoManager::GetCurrentCellTopAnchorIndex() const {
  return currentTableCellViewInfo_ ? currentTableCellViewInfo_->TopAnchorIndex() : 0;
}

int32_t TableViewInfoManager::GetCurrentCellBottomAnchorIndex() const {
  return currentTableCellViewInfo_ ? currentTableCellViewInfo_->BottomAnchorIndex() : 0;
}

bool TableViewInfoManager::IsCurrentCellViewInfoFirst() const {
  return !currentTableCellViewInfo_ || !currentTableCellViewInfo_->IsStartOnPreviousTableViewInfo();
}

bool TableViewInfoManager::IsFirstContentInParentCell() const {
  const TableViewInfo* current = CurrentTableViewInfo();
  return current && current->FirstContentInParentCell();
}

bool TableViewInfoManager::IsFirstTableRowViewInfoInColumn() const {
  // A nested table is at the top of the column only if it opens its cell and that cell is itself
  // in the first row there, so the question goes up to the top-level manager.
  if (!currentTableCellViewInfo_ || currentTableCellViewInfo_->TopAnchorIndex() != 0 ||
      !IsFirstContentInParentCell())
    return false;
  return !parent_ || parent_->IsFirstTableRowViewInfoInColumn();
}

void TableViewInfoManager::SetCurrentCellHasContent() {
  if (currentTableCellViewInfo_) currentTableCellViewInfo_->SetEmptyCell(true);
}

int32_t TableViewInfoManager::GetLastTableBottom() const {
  const TableViewInfo* last = tableViewInfos_.Last();
  return last ? last->GetTableBottom() : 0;
}

// Current objects up the chain of managers.

TableCellViewInfo* TableViewInfoManager::GetParentTableCellViewInfo() const {
  return parent_ ? parent_->CurrentTableCellViewInfo() : nullptr;
}

// Makes a cell view info current together with everything that depends on it: the table view info
// it lies in, the column controller, and the enclosing cells up to the top level. Null changes
// nothing and also ends the climb.
void TableViewInfoManager::ChangeCurrentCellViewInfo(TableCellViewInfo* cellViewInfo) {
  if (!cellViewInfo) return;
  currentTableCellViewInfo_ = cellViewInfo;
  const int32_t index = tableViewInfos_.IndexOf(cellViewInfo->GetTableViewInfo());
  // The index stays as it was if the cell's table view info is not in this manager's list.
  if (index >= 0) currentTableViewInfoIndex_ = index;
  if (columnController_) columnController_->SetCurrentCellViewInfo(cellViewInfo);
  if (parent_)
    parent_->ChangeCurrentCellViewInfo(cellViewInfo->GetTableViewInfo()->ParentTableCellViewInfo());
}

// Moves only the column controllers, here and in the enclosing tables; the current index and cell
// are left to the caller or to ChangeCurrentCellViewInfo.
void TableViewInfoManager::ChangeCurrentTableViewInfo(TableViewInfo* tableViewInfo) {
  if (!tableViewInfo) return;
  if (columnController_) columnController_->SetCurrentParentColumn(tableViewInfo->GetColumn());
  if (parent_ && tableViewInfo->ParentTableCellViewInfo())
    parent_->ChangeCurrentTableViewInfo(
        tableViewInfo->ParentTableCellViewInfo()->GetTableViewInfo());
}

// Makes a copy, so that the two halves of a split row can each own the borders of the same edge.
// Null if there are none.
std::unique_ptr<HorizontalCellBordersInfoList> TableViewInfoManager::CloneAnchorCellBorders(
    const TableCellVerticalAnchor* anchor) const {
  if (!anchor || !anchor->CellBorders()) return nullptr;
  return std::make_unique<HorizontalCellBordersInfoList>(*anchor->CellBorders());
}

// Continuing into the next column.

namespace {

int32_t IndexOfCellByLeft(const TableRowViewInfoBase* row, const TableCellViewInfo* cell) {
  // Gives the cell's place in the row, counted from the left, to find its counterpart after a
  // split. A place is used because the lefts can shift between columns. If no cell starts that far
  // right the last place is taken, and 0 for a missing or empty row.
  if (!row || !cell) return 0;
  const TableCellViewInfoCollection& cells = row->Cells();
  for (int32_t i = 0; i < cells.Count(); ++i)
    if (cells[i]->Left() >= cell->Left()) return i;
  return std::max(cells.Count() - 1, 0);
}

TableCellViewInfo* CellAt(const TableRowViewInfoBase* row, int32_t index) {
  if (!row || row->Cells().Empty()) return nullptr;
  return row->Cells()[std::clamp(index, 0, row->Cells().Count() - 1)];
}

}  // namespace

// startRowIndex is the bottom anchor of the cell that ran over, so the split row is the one before
// it. With rows 0 to 3 and a start of 2, the next view info gets rows 1 to 3 and the previous one
// keeps 0 and 1; row 1 is in both. Anchors 2 to 4 become 1 to 3.
void TableViewInfoManager::MoveRowsToNewTableViewInfo(TableViewInfo& previous, TableViewInfo& next,
                                                      int32_t startRowIndex) {
  // The copies have to be made before the removal below, as both loops read the previous view
  // info's counts and anchors.
  for (int32_t i = startRowIndex - 1; i < previous.Rows().Count(); ++i)
    EnsureTableRowViewInfo(next, previous.TopRowIndex() + i);
  for (int32_t i = startRowIndex; i < previous.Anchors().Count(); ++i)
    if (const TableCellVerticalAnchor* anchor = previous.Anchors().GetItem(i))
      next.Anchors().SetItem(i - startRowIndex + 1, anchor->CloneWithNewVerticalPosition(0));
  // This leaves the previous view info without a bottom anchor for the split row; the caller must
  // set it before the cells are moved.
  previous.Rows().RemoveRows(startRowIndex, previous.Rows().Count() - startRowIndex);
  previous.Anchors().RemoveAnchors(startRowIndex, previous.Anchors().Count() - startRowIndex);
}

void TableViewInfoManager::MoveCellsToNewTableViewInfo(TableViewInfo& previous, TableViewInfo& next,
                                                       int32_t startRowIndex) {
  if (startRowIndex - 1 >= previous.Rows().Count()) return;
  const TableRowViewInfoBase& splitRow = *previous.Rows()[startRowIndex - 1];
  // The columns may start at different lefts, so the new parts move by the difference.
  const int32_t shift = (next.GetColumn() ? next.GetColumn()->Bounds.Left : 0) -
                        (previous.GetColumn() ? previous.GetColumn()->Bounds.Left : 0);
  const std::vector<Counted<TableCellViewInfo>> cells = splitRow.Cells().Items();
  for (const Counted<TableCellViewInfo>& cell : cells) {
    // A cell that reached anchor 4, with a split at 2, goes down to anchor 3 in the new view info
    // and covers rows 0 to 2 there.
    const int32_t bottom = cell->BottomAnchorIndex() - startRowIndex + 1;
    auto* part = new TableCellViewInfo(&next, cell->Cell(), cell->Left() + shift, cell->Width(),
                                       cell->TextLeft(), cell->TextWidth(), cell->TextOffset(), 0,
                                       bottom, cell->StartRowIndex(), cell->RowSpan());
    next.Cells().Add(part);
    AddTableCellViewInfo(next, part, bottom - 1, 0);
    // The old part now ends with its column. This relies on the split row's new bottom anchor
    // being the last one already.
    cell->SetBottomAnchorIndexToLastAnchor();
  }
}

void TableViewInfoManager::MoveRowsToExistingTableViewInfo(TableViewInfo& previous,
                                                           TableViewInfo& next,
                                                           int32_t startRowIndex) {
  // The next view info must start with the very row the previous one ends with, otherwise the
  // indexes below would not fit together.
  if (next.TopRowIndex() != previous.BottomRowIndex()) RaiseInternalError();
  // Rows: the split row and the rows below it go to the front of the next view info.
  const int32_t n = previous.Rows().Count() - startRowIndex - 1;
  // Taken before the shift, after which the first row is a different one.
  const std::vector<Counted<TableCellViewInfo>> formerFirstRowCells =
      next.Rows().Empty() ? std::vector<Counted<TableCellViewInfo>>{}
                          : next.Rows().First()->Cells().Items();
  // The last row of the previous view info is in the next one already, so it is not moved again.
  // With rows 0 to 3 before, row 3 after and a start of 2, n is 1: rows 1 and 2 are put in front
  // of row 3.
  const int32_t firstModelRow = previous.TopRowIndex() + startRowIndex - 1;
  next.Rows().ShiftForward(n + 1);
  for (int32_t i = 0; i <= n; ++i)
    next.Rows().SetItem(i, CreateRowViewInfo(next, firstModelRow + i));
  previous.Rows().RemoveRows(startRowIndex, previous.Rows().Count() - startRowIndex);
  // Anchors: all but the split row's bottom move too.
  const int32_t oldAnchorCount = previous.Anchors().Count();
  // In the example 5 anchors give d = 2: the next view info makes room behind its top anchor and
  // takes anchors 2 and 3 as its 1 and 2. The last anchor of the previous one stays and becomes
  // the bottom of row 1.
  const int32_t d = oldAnchorCount - 1 - startRowIndex;
  next.Anchors().ShiftForward(1, d);
  for (int32_t i = 0; i < d; ++i)
    if (const TableCellVerticalAnchor* anchor = previous.Anchors().GetItem(startRowIndex + i))
      next.Anchors().SetItem(1 + i, anchor->CloneWithNewVerticalPosition(0));
  previous.Anchors().RemoveAnchors(startRowIndex, d);
  // Must follow the removals, so that the previous view info's last row is the split row again,
  // row 1 in the example.
  next.SetTopRowIndex(previous.BottomRowIndex());
  for (const Counted<TableCellViewInfo>& cell : formerFirstRowCells) {
    for (int32_t i = 0; i <= n; ++i) next.Rows()[i]->AddCell(cell.Get());
    // These cells end at anchors that have just moved down by d.
    cell->ShiftBottom(d);
    cell->SetTopAnchorIndexToLastAnchor();
  }
  if (startRowIndex - 1 >= previous.Rows().Count()) return;
  const std::vector<Counted<TableCellViewInfo>> splitCells =
      previous.Rows()[startRowIndex - 1]->Cells().Items();
  const int32_t shift = (next.GetColumn() ? next.GetColumn()->Bounds.Left : 0) -
                        (previous.GetColumn() ? previous.GetColumn()->Bounds.Left : 0);
  for (const Counted<TableCellViewInfo>& cell : splitCells) {
    if (cell->BottomAnchorIndex() < startRowIndex) continue;
    // A cell that reached the old last anchor already goes on in the next view info. Only one that
    // ended above it needs a new part: with a split at 2, a cell ending at anchor 3 gets a part
    // over rows 0 and 1.
    if (cell->BottomAnchorIndex() < oldAnchorCount - 1) {
      const int32_t bottom = cell->BottomAnchorIndex() - startRowIndex + 1;
      auto* part = new TableCellViewInfo(&next, cell->Cell(), cell->Left() + shift, cell->Width(),
                                         cell->TextLeft(), cell->TextWidth(), cell->TextOffset(), 0,
                                         bottom, cell->StartRowIndex(), cell->RowSpan());
      next.Cells().Add(part);
      AddTableCellViewInfo(next, part, bottom - 1, 0);
    }
    cell->SetBottomAnchorIndexToLastAnchor();
  }
}

// Continues the current cell in the column its controller has moved to. Either an earlier cell of
// the row has already made a table view info there, or the table is split and a new one is made.
// At the end the current cell is its part in the new column, and the row being filled stands at
// the top of it.
void TableViewInfoManager::AfterMoveRowToNextColumn() {
  // Read first: the value belongs to the current table view info, and the index changes below.
  const int32_t cellBottom = CurrentCellBottom();
  TableViewInfo* previous = CurrentTableViewInfo();
  TableCellViewInfo* oldCell = currentTableCellViewInfo_;
  if (!previous || !oldCell || !columnController_) return;
  const Counted<TableViewInfo> keepPrevious(previous);

  if (TableViewInfo* existing = columnController_->CurrentTableViewInfo();
      existing && existing != previous) {
    currentTableViewInfoIndex_ = std::max(tableViewInfos_.IndexOf(existing), 0);
    TableCellViewInfo* same = nullptr;
    // Searches from the end, so the part added last wins if the cell has several.
    for (int32_t i = existing->Cells().Count() - 1; i >= 0 && !same; --i)
      if (existing->Cells()[i]->Cell() == oldCell->Cell()) same = existing->Cells()[i];
    if (same) {
      ChangeCurrentCellViewInfo(same);
      // The split row ends where its lowest cell ends: an anchor at 900 moves to 950 for a cell
      // bottom of 950, but never up.
      if (TableCellVerticalAnchor* last = previous->Anchors().Last())
        last->SetVerticalPosition(std::max(last->VerticalPosition(), cellBottom));
    } else {
      // The cell has no part there, so it ends above the row that was split before, and the split
      // has to move up to its own last row. Its place is found first, because the move changes the
      // rows.
      const TableRowViewInfoBase* lastRow = previous->Rows().Last();
      const int32_t position = IndexOfCellByLeft(lastRow, oldCell);
      MoveRowsToExistingTableViewInfo(*previous, *existing, oldCell->BottomAnchorIndex());
      if (TableCellViewInfo* cell = CellAt(existing->Rows().First(), position))
        ChangeCurrentCellViewInfo(cell);
    }
  } else {
    // b is the separator below the cell, so row b - 1 is split. With a top row of 0 and b = 2 the
    // new view info starts with row 1.
    const int32_t b = oldCell->BottomAnchorIndex();
    const TableRowViewInfoBase* splitRow =
        b - 1 >= 0 && b - 1 < previous->Rows().Count() ? previous->Rows()[b - 1] : nullptr;
    const int32_t position = IndexOfCellByLeft(splitRow, oldCell);
    const VerticalBorderPositions* positions = previous->GetVerticalBorderPositions();
    auto* next = new TableViewInfo(
        previous->GetTable(), TopLevelColumnForNewTableViewInfo(),
        columnController_->CurrentGeneratedColumn(),
        positions ? std::make_unique<VerticalBorderPositions>(positions->InitialPositions(),
                                                              positions->AlignedPosition())
                  : nullptr,
        previous->TopRowIndex() + b - 1, GetParentTableCellViewInfo(), true);
    const Counted<TableViewInfo> holder(next);
    if (auto* enclosing = dynamic_cast<TableCellColumnController*>(columnController_->Parent()))
      enclosing->AddInnerTable(next);
    next->SetLeftOffset(previous->LeftOffset());
    next->SetTextAreaOffset(previous->TextAreaOffset());
    next->SetModelRelativeIndent(previous->ModelRelativeIndent());
    currentTableViewInfoIndex_ = AddTableViewInfo(next);
    if (Column* topLevel = next->TopLevelColumn()) topLevel->Tables().Add(next);
    // Recorded so that later cells of the row find this view info through the controller and take
    // the branch above.
    columnController_->GeneratedTableViewInfos().Add(next);

    // The anchor above the split row is not among those removed, so the pointer can still be used
    // after the move.
    const TableCellVerticalAnchor* splitTop = previous->Anchors().GetItem(b - 1);
    MoveRowsToNewTableViewInfo(*previous, *next, b);
    // Closes the split row in the old column at the bottom of the cell, with the borders of the
    // row's top edge.
    previous->Anchors().SetItem(b, std::make_unique<TableCellVerticalAnchor>(
                                       cellBottom, 0, CloneAnchorCellBorders(splitTop)));
    const int32_t columnTop = next->GetColumn() ? next->GetColumn()->Bounds.Top : 0;
    // The row opens again at the top of the new column with the same borders and text indent as at
    // its real top.
    next->Anchors().SetItem(0, std::make_unique<TableCellVerticalAnchor>(
                                   columnTop, splitTop ? splitTop->BottomTextIndent() : 0,
                                   CloneAnchorCellBorders(splitTop)));
    // Comes after both anchors are in place, since the old parts are cut at the last anchor.
    MoveCellsToNewTableViewInfo(*previous, *next, b);
    if (TableCellViewInfo* cell = CellAt(next->Rows().First(), position))
      ChangeCurrentCellViewInfo(cell);
  }

  // The text row that didn't fit moves along without a change of height. With an anchor at 100, a
  // text indent of 5, a spacing before of 10 and a height of 20 it lies from 115 to 135.
  if (Row* row = rowsController_.CurrentRow()) {
    const TableViewInfo* current = CurrentTableViewInfo();
    const TableCellVerticalAnchor* top = current ? current->TopAnchor() : nullptr;
    if (top) {
      const int32_t height = row->Bounds.Height();
      row->Bounds.Top = top->VerticalPosition() + top->BottomTextIndent() + row->SpacingBefore;
      row->Bounds.Bottom = row->Bounds.Top + height;
    }
    rowsController_.HorizontalPositionController().SetCurrentHorizontalPosition(row->Bounds.Left);
  }
  CurrentCellChanged();
}

// Rollback, overflow, leaving.

void TableViewInfoManager::RemoveTableViewInfo(int32_t index) {
  // Keeps the object alive while the lists that hold it let go one after another.
  const Counted<TableViewInfo> tableViewInfo(tableViewInfos_[index]);
  if (Column* topLevel = tableViewInfo->TopLevelColumn())
    topLevel->RemoveTableViewInfoWithContent(tableViewInfo.Get());
  // Only the link from the previous one is cut, so view infos have to be removed from the end of
  // the chain.
  if (TableViewInfo* previous = tableViewInfo->PrevTableViewInfo())
    previous->SetNextTableViewInfo(nullptr);
  tableViewInfos_.Delete(index);
  if (static_cast<size_t>(index) < currentCellBottoms_.size())
    currentCellBottoms_.erase(currentCellBottoms_.begin() + index);
  if (columnController_) columnController_->GeneratedTableViewInfos().Remove(tableViewInfo.Get());
  if (TableCellViewInfo* parentCell = tableViewInfo->ParentTableCellViewInfo())
    parentCell->RemoveInnerTable(tableViewInfo.Get());
  // A later view info's column was reached by running over, so it goes too. The first one's column
  // goes only if the table opens its parent cell.
  if (columnController_ && (index > 0 || tableViewInfo->FirstContentInParentCell()))
    columnController_->RemoveGeneratedColumn(tableViewInfo->GetColumn());
}

// Takes back everything from the given row on so that it can be laid out again. With rows 0 to 3
// and 3 to 5 and row 3 invalid, the second view info is removed and the first one loses its row 3.
void TableViewInfoManager::RemoveAllInvalidRowsOnColumnOverfull(int32_t firstInvalidRowIndex) {
  const int32_t start = GetStartTableViewInfoIndexByRowSeparatorIndex(firstInvalidRowIndex);
  if (start < 0) return;
  const int32_t top = tableViewInfos_[start]->TopRowIndex();
  // If the invalid row is the first of its view info, nothing in that one is worth keeping.
  const int32_t firstRemoved = firstInvalidRowIndex == top ? start : start + 1;
  for (int32_t i = tableViewInfos_.Count() - 1; i >= firstRemoved; --i) RemoveTableViewInfo(i);
  if (firstInvalidRowIndex > top) {
    TableViewInfo& kept = *tableViewInfos_[start];
    kept.RemoveRowsFromIndex(firstInvalidRowIndex - top);
    kept.SetNextTableViewInfo(nullptr);
  }
  // Becomes -1 when no view info is left.
  currentTableViewInfoIndex_ = std::min(currentTableViewInfoIndex_, tableViewInfos_.Count() - 1);
}

// Pulls the last anchor of each column back to the column's bottom when it lies below. Only the
// top-level table does this.
void TableViewInfoManager::FixColumnOverflow() {
  if (parent_) return;
  for (const Counted<TableViewInfo>& tableViewInfo : tableViewInfos_.Items()) {
    TableCellVerticalAnchor* last = tableViewInfo->Anchors().Last();
    const Column* column = tableViewInfo->GetColumn();
    if (last && column && last->VerticalPosition() > column->Bounds.Bottom)
      last->SetVerticalPosition(column->Bounds.Bottom);
  }
}

// Gives control back to the enclosing table after a nested one. Nothing is restored before a
// restart or for a top-level table.
void TableViewInfoManager::LeaveCurrentTable(bool beforeRestart) {
  if (beforeRestart || !parent_ || tableViewInfos_.Empty()) return;
  // The last view info counts, because the enclosing cell goes on in the column where the nested
  // table ended.
  TableCellViewInfo* parentCell = tableViewInfos_.Last()->ParentTableCellViewInfo();
  if (!parentCell) return;
  parent_->ChangeCurrentCellViewInfo(parentCell);
  parent_->ChangeCurrentTableViewInfo(parentCell->GetTableViewInfo());
  parent_->CurrentCellChanged();
}

}  // namespace qv::wp
