// Selected cells of tables and the calculator that builds them.
#include "wordprocessor/model/editing/selected_table_cells.h"

#include <algorithm>
#include <cstdlib>

#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_vertical_border_calculator.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Intervals in a row.

TableCell* SelectedCellsIntervalInRow::CellAt(int32_t index) const {
  // A missing row or an index outside the row gives null instead of failing, and the cell getters
  // below pass that null on to their callers.
  if (!row_ || index < 0 || index >= row_->Cells().Count()) return nullptr;
  return row_->Cells().Items(index);
}

// The start index may be larger than the end index: a backward selection stores its right cell as
// the start. The normalized getters put the two in row order, while StartCell and EndCell keep the
// direction.
int32_t SelectedCellsIntervalInRow::NormalizedStartCellIndex() const {
  return std::min(startCellIndex_, endCellIndex_);
}

int32_t SelectedCellsIntervalInRow::NormalizedEndCellIndex() const {
  return std::max(startCellIndex_, endCellIndex_);
}

TableCell* SelectedCellsIntervalInRow::NormalizedStartCell() const {
  return CellAt(NormalizedStartCellIndex());
}

TableCell* SelectedCellsIntervalInRow::NormalizedEndCell() const {
  return CellAt(NormalizedEndCellIndex());
}

TableCell* SelectedCellsIntervalInRow::StartCell() const {
  return CellAt(startCellIndex_);
}

TableCell* SelectedCellsIntervalInRow::EndCell() const {
  return CellAt(endCellIndex_);
}

// This is a distance, not a number of cells: a single cell gives 0 and cells 1 to 3 give 2.
int32_t SelectedCellsIntervalInRow::NormalizedLength() const {
  return std::abs(endCellIndex_ - startCellIndex_);
}

// Counts grid columns rather than cells, both ends included: cells with spans 1, 2 and 1 give 4.
// Indices that no longer fall in the row add nothing.
int32_t SelectedCellsIntervalInRow::NormalizedColumnSpan() const {
  int32_t result = 0;
  for (int32_t i = NormalizedStartCellIndex(); i <= NormalizedEndCellIndex(); ++i)
    if (TableCell* cell = CellAt(i)) result += cell->ColumnSpan();
  return result;
}

bool SelectedCellsIntervalInRow::ContainsCell(const TableCell* cell) const {
  // An index outside the row yields null, which would equal a null argument; the check on return
  // keeps that from counting as a hit.
  for (int32_t i = NormalizedStartCellIndex(); i <= NormalizedEndCellIndex(); ++i)
    if (CellAt(i) == cell) return cell != nullptr;
  return false;
}

wp::Table* SelectedCellsIntervalInRow::GetTable() const {
  return row_ ? row_->Table() : nullptr;
}

// Structures.

void StartSelectedCellInTable::SetFirstSelectedCell(TableCell* startCell, int32_t pos) {
  // Just remembers the cell, which may be null when the position is not in a table.
  firstSelectedCell_ = startCell;
  SetOriginalStartLogPosition(pos);
}

SelectedCellsCollection::SelectedCellsCollection(const StartSelectedCellInTable& start)
    : SelectedTableStructureBase(start.OriginalStartLogPosition()) {
  // Without a first cell the collection stays empty but still carries the original start position.
  if (TableCell* cell = start.FirstSelectedCell())
    SetFirstSelectedCell(cell, start.OriginalStartLogPosition());
}

SelectedCellsCollection::SelectedCellsCollection(TableCell* cell, int32_t originalStartLogPosition)
    : SelectedTableStructureBase(originalStartLogPosition) {
  if (cell) SetFirstSelectedCell(cell, originalStartLogPosition);
}

TableCell* SelectedCellsCollection::FirstSelectedCell() const {
  // Not normalized: in a backward selection this is the right cell of the lowest row, where the
  // selection began.
  return items_.empty() ? nullptr : items_.front()->StartCell();
}

// Stricter than having intervals: each one must also resolve both its ends to cells. IsSquare
// depends on this before it dereferences them.
bool SelectedCellsCollection::IsNotEmpty() const {
  if (items_.empty()) return false;
  for (const auto& interval : items_)
    if (!interval->StartCell() || !interval->EndCell()) return false;
  return true;
}

bool SelectedCellsCollection::SelectedOnlyOneCell() const {
  // A normalized length of 0 means that start and end are the same cell.
  return items_.size() == 1 && items_.front()->NormalizedLength() == 0;
}

// The cell must not be null, and both constructors test it before calling. The interval is
// appended behind those already there.
void SelectedCellsCollection::SetFirstSelectedCell(TableCell* startCell, int32_t pos) {
  const int32_t index = startCell->IndexInRow();
  AddSelectedCells(startCell->Row(), index, index);
  SetOriginalStartLogPosition(pos);
}

SelectedCellsIntervalInRow* SelectedCellsCollection::AddSelectedCells(TableRow* row,
                                                                      int32_t startCellIndex,
                                                                      int32_t endCellIndex) {
  return Add(std::make_unique<SelectedCellsIntervalInRow>(row, startCellIndex, endCellIndex));
}

SelectedCellsIntervalInRow* SelectedCellsCollection::Add(
    std::unique_ptr<SelectedCellsIntervalInRow> interval) {
  // The collection owns the interval. The returned pointer survives later additions, since the
  // elements are held by unique_ptr, and ends with Remove or SetItem on that entry.
  items_.push_back(std::move(interval));
  return items_.back().get();
}

// Matches by identity, not by equal indices. A pointer that is not in the collection is ignored;
// one that is found is destroyed with its entry.
void SelectedCellsCollection::Remove(const SelectedCellsIntervalInRow* interval) {
  const auto it = std::find_if(items_.begin(), items_.end(),
                               [interval](const auto& item) { return item.get() == interval; });
  if (it != items_.end()) items_.erase(it);
}

SelectedCellsIntervalInRow* SelectedCellsCollection::First() const {
  return items_.empty() ? nullptr : items_.front().get();
}

SelectedCellsIntervalInRow* SelectedCellsCollection::Last() const {
  return items_.empty() ? nullptr : items_.back().get();
}

void SelectedCellsCollection::SetItem(int32_t index,
                                      std::unique_ptr<SelectedCellsIntervalInRow> interval) {
  // Replaces an existing entry and never appends: at() throws for an index past the end, and a
  // negative one becomes a huge size_t and throws too.
  items_.at(static_cast<size_t>(index)) = std::move(interval);
}

int32_t SelectedCellsCollection::GetTopRowIndex() const {
  return 0;
}

int32_t SelectedCellsCollection::GetBottomRowIndex() const {
  // Clamped to 0, so an empty collection gives 0 rather than -1.
  return std::max(RowsCount() - 1, 0);
}

int32_t SelectedCellsCollection::GetNormalizedTopRowIndex() const {
  if (items_.empty()) return 0;
  // Intervals are stored in the direction of the selection. Upwards over table rows 5, 4 and 3,
  // the first entry is row 5, so the top row is at index 2 and the bottom row at index 0. The end
  // intervals must have a row.
  return First()->Row()->IndexInTable() <= Last()->Row()->IndexInTable() ? GetTopRowIndex()
                                                                         : GetBottomRowIndex();
}

int32_t SelectedCellsCollection::GetNormalizedBottomRowIndex() const {
  if (items_.empty()) return 0;
  return First()->Row()->IndexInTable() <= Last()->Row()->IndexInTable() ? GetBottomRowIndex()
                                                                         : GetTopRowIndex();
}

SelectedCellsIntervalInRow* SelectedCellsCollection::NormalizedFirst() const {
  return items_.empty() ? nullptr : GetItem(GetNormalizedTopRowIndex());
}

SelectedCellsIntervalInRow* SelectedCellsCollection::NormalizedLast() const {
  return items_.empty() ? nullptr : GetItem(GetNormalizedBottomRowIndex());
}

TableCell* SelectedCellsCollection::TopLeftCell() const {
  return items_.empty() ? nullptr : NormalizedFirst()->NormalizedStartCell();
}

std::vector<TableRow*> SelectedCellsCollection::GetSelectedTableRows() const {
  // The rows come in stored order, bottom to top for an upward selection, with one entry for each
  // interval.
  std::vector<TableRow*> result;
  result.reserve(items_.size());
  for (const auto& interval : items_) result.push_back(interval->Row());
  return result;
}

// Compares just the outer corners, the top left and bottom right cells, with the first and last
// cells of the table; the rows between are not looked at.
bool SelectedCellsCollection::IsSelectedEntireTable() const {
  if (items_.empty()) return false;
  const TableCell* first = NormalizedFirst()->NormalizedStartCell();
  const TableCell* last = NormalizedLast()->NormalizedEndCell();
  return first && last && first->IsFirstCellInTable() && last->IsLastCellInTable();
}

// Checks every interval, with normalized ends so that the direction does not matter. An end that
// resolves to no cell makes the answer false.
bool SelectedCellsCollection::IsSelectedEntireTableRows() const {
  if (items_.empty()) return false;
  for (const auto& interval : items_) {
    const TableCell* start = interval->NormalizedStartCell();
    const TableCell* end = interval->NormalizedEndCell();
    if (!start || !end || !start->IsFirstCellInRow() || !end->IsLastCellInRow()) return false;
  }
  return true;
}

bool SelectedCellsCollection::IsSelectedEntireTableColumns() const {
  const TableCell* first = FirstSelectedCell();
  // Compares the number of intervals with the number of table rows, which presumes one interval
  // for each row.
  return first && RowsCount() == first->GetTable()->Rows().Count();
}

namespace selected_table_cells_impl {

// The rows a selected row stands for in the column: none for a cell continuing a vertical
// merge, the whole group for the cell that starts one.
int32_t SelectedRowsInColumn(const TableRow& row, int32_t column) {
  const TableCell* cell = TableCellVerticalBorderCalculator::GetCellByColumnIndex(row, column);
  if (!cell) return 0;
  switch (cell->VerticalMerging()) {
    case MergingState::Continue:
      return 0;
    case MergingState::Restart:
      // The starting cell accounts for its whole group, so the continuing cells have to count 0 or
      // the group would be counted twice.
      return static_cast<int32_t>(cell->GetVerticalSpanCells().size());
    default:
      return 1;
  }
}

}  // namespace selected_table_cells_impl

// Two conditions hold for a rectangle: all intervals share the top one's left and right grid
// edges, and every grid column covers the same number of rows. With two selected rows, a plain
// column counts 1 + 1 and a merge of two rows counts 2 + 0, which agree; a merge reaching a third
// row counts 3 and fails.
bool SelectedCellsCollection::IsSquare() const {
  if (!IsNotEmpty()) return false;
  const int32_t left = TopLeftCell()->GetStartColumnIndexConsiderRowGrid();
  const int32_t right = NormalizedFirst()->NormalizedEndCell()->GetEndColumnIndexConsiderRowGrid();
  for (const auto& interval : items_) {
    // Grid columns are compared instead of cell indices, since rows may have different numbers of
    // cells and spans.
    if (interval->NormalizedStartCell()->GetStartColumnIndexConsiderRowGrid() != left ||
        interval->NormalizedEndCell()->GetEndColumnIndexConsiderRowGrid() != right)
      return false;
  }
  const auto rowsInColumn = [this](int32_t column) {
    int32_t count = 0;
    for (const auto& interval : items_)
      count += selected_table_cells_impl::SelectedRowsInColumn(*interval->Row(), column);
    return count;
  };
  const int32_t leftCount = rowsInColumn(left);
  for (int32_t column = left + 1; column <= right; ++column)
    if (rowsInColumn(column) != leftCount) return false;
  return true;
}

bool SelectedCellsCollection::IsWholeCellSelected(const TableCell* cell) const {
  if (!cell || items_.empty() || cell->GetTable() != First()->GetTable()) return false;
  // A single cell needs a closer look: CalculateStartCell builds the same one-cell collection for
  // a mere position in the cell. The text selection must therefore cover the cell from its first
  // paragraph's start to its last paragraph's end.
  if (SelectedOnlyOneCell()) {
    if (cell != First()->NormalizedStartCell()) return false;
    const SimpleSelection* selection = cell->DocumentModel()->Selection();
    SimplePieceTable* pieceTable = cell->PieceTable();
    if (!selection || selection->PieceTable() != pieceTable) return false;
    const int32_t start =
        pieceTable->Paragraphs().GetItem(cell->StartParagraphIndex())->LogPosition();
    const int32_t end =
        pieceTable->Paragraphs().GetItem(cell->EndParagraphIndex())->EndLogPosition();
    // The end position is inclusive, hence the + 1: a cell from 20 to 34 needs a selection length
    // of 15.
    return selection->NormalizedStart() == start && selection->Length() == end - start + 1;
  }
  // With more than one cell, being in the interval is enough. The first interval of the cell's row
  // decides.
  for (const auto& interval : items_)
    if (interval->Row() == cell->Row()) return interval->ContainsCell(cell);
  return false;
}

// Calculator.

std::unique_ptr<SelectedTableStructureBase> TableSelectionCalculator::CalculateStartCell(
    int32_t logPosition) const {
  // The cell is looked up through the paragraph at the position. Outside a table the result still
  // keeps the position, in a structure without a cell.
  const int32_t paragraphIndex = pieceTable_->FindParagraphIndex(logPosition);
  if (TableCell* cell = pieceTable_->GetTableCellsManager().GetCell(paragraphIndex))
    return std::make_unique<SelectedCellsCollection>(cell, logPosition);
  return std::make_unique<StartSelectedCellInTable>(nullptr, logPosition);
}

namespace selected_table_cells_impl {

// The cells of the row that meet the grid columns from `left` to `right`: the first cell
// whose grid end passes the left column up to the first whose grid end passes the right
// one. False when no cell reaches the left column.
bool FindRowCellsInColumns(const TableRow& row, int32_t left, int32_t right, int32_t& first,
                           int32_t& last) {
  first = -1;
  last = -1;
  // The position is the grid column just after the current cell, so a cell covers a column when
  // its position is greater than it. With one skipped column, spans 2, 1 and 2 give 3, 4 and 6;
  // for left and right both 3 the second cell is first and last.
  int32_t position = row.GridBefore();
  for (int32_t i = 0; i < row.Cells().Count(); ++i) {
    position += row.Cells().Items(i)->ColumnSpan();
    if (first < 0 && position > left) first = i;
    // Set before the break so that the cell crossing the right edge is included. A row that ends
    // earlier keeps its final cell as the last.
    last = i;
    if (position > right) break;
  }
  return first >= 0;
}

}  // namespace selected_table_cells_impl

std::unique_ptr<SelectedCellsCollection> TableSelectionCalculator::CalculateSelectedCells(
    TableCell* startCell, TableCell* endCell, bool columnSelected) const {
  if (!startCell || !endCell || startCell->GetTable() != endCell->GetTable())
    throw InternalException();
  wp::Table* table = startCell->GetTable();
  const int32_t startColumn = startCell->GetStartColumnIndexConsiderRowGrid();
  const int32_t endColumn = endCell->GetStartColumnIndexConsiderRowGrid();
  const int32_t startRow = startCell->RowIndex();
  int32_t endRow = endCell->RowIndex();
  // Rows decide the direction, and columns do so just within one row.
  const bool forward = startRow == endRow ? endColumn >= startColumn : endRow >= startRow;
  const int32_t left = std::min(startColumn, endColumn);
  const int32_t right = std::max(startColumn, endColumn);
  if (columnSelected) endRow = table->Rows().Count() - 1;
  // The column indices are where cells start, so a span is needed to reach the last grid column.
  // Going forward from column 0 to a cell at column 2 with span 2, the search covers columns 0 to
  // 3.
  const int32_t span = forward && !columnSelected ? endCell->ColumnSpan() : startCell->ColumnSpan();
  auto result = std::make_unique<SelectedCellsCollection>();
  const int32_t step = forward ? 1 : -1;
  // Walks from the start cell's row towards the end row, so the first interval belongs to the row
  // where the selection began; the normalized getters depend on that order.
  for (int32_t r = startRow; forward ? r <= endRow : r >= endRow; r += step) {
    TableRow* row = table->Rows().Items(r);
    int32_t first = 0, last = 0;
    // A row that ends before the left column stops the walk, so the result can hold fewer rows
    // than the range.
    if (!selected_table_cells_impl::FindRowCellsInColumns(*row, left, right + span - 1, first,
                                                          last))
      break;
    // Backward, the indices are stored swapped so that each interval's start lies on its right
    // side.
    if (forward)
      result->AddSelectedCells(row, first, last);
    else
      result->AddSelectedCells(row, last, first);
  }
  return result;
}

}  // namespace qv::wp
