/*
 * Splits the horizontal line between two neighbouring rows into column segments and gives each one
 * the border to draw there. The calculator turns a row into a line index and hands the rows on
 * both sides to a border iterator, which walks their cells in step. Each segment ends where a cell
 * of either row ends or the other row begins, so cells with different spans can face each other.
 * Where both rows offer a border, TableBorderCalculator chooses; inside a vertical merge the
 * segment carries none.
 */
#include "wordprocessor/model/tables/table_cell_horizontal_border_calculator.h"

#include <algorithm>

#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_border_calculator.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

TableCell* TableCellIterator::CurrentCell() const {
  if (currentCellIndex_ < 0 || currentCellIndex_ >= row_.Cells().Count()) return nullptr;
  return row_.Cells().Items(currentCellIndex_);
}

bool TableCellIterator::EndOfRow() const {
  return currentCellIndex_ >= row_.Cells().Count();
}

// Column positions are running sums of spans from GridBefore. With GridBefore 1 and spans 2 and 3,
// the cells cover columns 1-2 and 3-5. One more move steps past the last cell, to column 6, and
// makes EndOfRow true.
bool TableCellIterator::MoveNextCell() {
  if (EndOfRow()) return false;
  ++currentCellIndex_;
  currentStartColumnIndex_ =
      currentCellIndex_ == 0 ? row_.LayoutProperties().GridBefore : currentEndColumnIndex_ + 1;
  if (currentCellIndex_ < row_.Cells().Count())
    currentEndColumnIndex_ = currentStartColumnIndex_ +
                             row_.Cells().Items(currentCellIndex_)->LayoutProperties().ColumnSpan -
                             1;
  else
    currentEndColumnIndex_ = currentStartColumnIndex_;
  return true;
}

// Skips the cells that end before the new start, then trims the one reached. On a cell over
// columns 3-5, a start of 4 keeps the cell and leaves 4-5, while 6 moves to the next cell. Going
// backwards is an internal error.
void TableCellIterator::SetStartColumnIndex(int32_t newStartColumnIndex) {
  if (newStartColumnIndex < currentStartColumnIndex_) RaiseInternalError();
  while (currentEndColumnIndex_ < newStartColumnIndex && !EndOfRow()) MoveNextCell();
  currentStartColumnIndex_ = newStartColumnIndex;
}

// Stands in for a row that does not exist, so it has no columns to report. MoveNext must test
// EndOfRow before it asks for a position.
int32_t TableCellEmptyIterator::CurrentStartColumnIndex() const {
  RaiseInternalError();
}
int32_t TableCellEmptyIterator::CurrentEndColumnIndex() const {
  RaiseInternalError();
}
void TableCellEmptyIterator::SetStartColumnIndex(int32_t) {
  RaiseInternalError();
}

TableCellBorderIterator::TableCellBorderIterator(TableRow* aboveRow, TableRow* belowRow) {
  if (!aboveRow && !belowRow) RaiseInternalError();
  aboveRowIterator_ = CreateIterator(aboveRow);
  belowRowIterator_ = CreateIterator(belowRow);
  // Both iterators have to stand on their first cell before MoveNext compares their columns.
  aboveRowIterator_->MoveNextCell();
  belowRowIterator_->MoveNextCell();
}

std::unique_ptr<TableCellIteratorBase> TableCellBorderIterator::CreateIterator(TableRow* row) {
  if (!row) return std::make_unique<TableCellEmptyIterator>();
  return std::make_unique<TableCellIterator>(*row);
}

// Relies on the segment's end being set already. A cell that reaches beyond the segment stays
// current with its remaining columns.
void TableCellBorderIterator::MoveOn(TableCellIteratorBase& iterator) {
  iterator.SetStartColumnIndex(currentEndColumnIndex_ + 1);
}

bool TableCellBorderIterator::MoveNext() {
  TableCellIteratorBase& above = *aboveRowIterator_;
  TableCellIteratorBase& below = *belowRowIterator_;
  if (above.EndOfRow() && below.EndOfRow()) return false;
  // One row is used up or absent; the other's remaining cells become segments with a null
  // neighbour.
  if (above.EndOfRow() || below.EndOfRow()) {
    TableCellIteratorBase& rest = above.EndOfRow() ? below : above;
    currentStartColumnIndex_ = rest.CurrentStartColumnIndex();
    currentEndColumnIndex_ = rest.CurrentEndColumnIndex();
    currentCellAbove_ = above.EndOfRow() ? nullptr : above.CurrentCell();
    currentCellBelow_ = below.EndOfRow() ? nullptr : below.CurrentCell();
    // The cells must be read before this call, which may step the iterator to its next cell.
    MoveOn(rest);
    return true;
  }
  const int32_t a = above.CurrentStartColumnIndex();
  const int32_t b = below.CurrentStartColumnIndex();
  // The row above starts further left, so nothing lies below yet. With the cell above on columns
  // 0-1 and the row below starting at 1, this segment is column 0 alone.
  if (a < b) {
    currentStartColumnIndex_ = a;
    currentEndColumnIndex_ = std::min(b - 1, above.CurrentEndColumnIndex());
    currentCellAbove_ = above.CurrentCell();
    currentCellBelow_ = nullptr;
    MoveOn(above);
  } else if (b < a) {
    currentStartColumnIndex_ = b;
    currentEndColumnIndex_ = std::min(a - 1, below.CurrentEndColumnIndex());
    currentCellAbove_ = nullptr;
    currentCellBelow_ = below.CurrentCell();
    MoveOn(below);
  } else {
    // Both rows start together and the shorter cell ends the segment. Cells 0-1 and 2-3 above 0-2
    // and 3-3 give the segments 0-1, 2-2 and 3-3.
    currentStartColumnIndex_ = a;
    currentEndColumnIndex_ = std::min(above.CurrentEndColumnIndex(), below.CurrentEndColumnIndex());
    currentCellAbove_ = above.CurrentCell();
    currentCellBelow_ = below.CurrentCell();
    MoveOn(above);
    MoveOn(below);
  }
  return true;
}

// The lower cell must be Continue: a Restart there begins a new merge, and the line above it is
// still a real border.
bool TableCellBorderIterator::IsVerticallyMerged() const {
  if (!currentCellAbove_ || !currentCellBelow_) return false;
  const MergingState above = currentCellAbove_->VerticalMerging();
  return (above == MergingState::Restart || above == MergingState::Continue) &&
         currentCellBelow_->VerticalMerging() == MergingState::Continue;
}

std::unique_ptr<HorizontalCellBordersInfo> TableCellBorderIterator::CurrentAboveInfo() const {
  if (!currentCellAbove_) return nullptr;
  return std::make_unique<HorizontalCellBordersInfo>(HorizontalCellBordersInfo::Create(
      currentCellAbove_, currentCellBelow_, &currentCellAbove_->GetActualBottomCellBorder(),
      currentStartColumnIndex_, currentEndColumnIndex_));
}

std::unique_ptr<HorizontalCellBordersInfo> TableCellBorderIterator::CurrentBelowInfo() const {
  if (!currentCellBelow_) return nullptr;
  return std::make_unique<HorizontalCellBordersInfo>(HorizontalCellBordersInfo::Create(
      currentCellAbove_, currentCellBelow_, &currentCellBelow_->GetActualTopCellBorder(),
      currentStartColumnIndex_, currentEndColumnIndex_));
}

// The null border marks a segment within a merged cell; it stays in the list so that its columns
// remain accounted for.
HorizontalCellBordersInfo TableCellBorderIterator::CurrentMergedInfo() const {
  return HorizontalCellBordersInfo::Create(currentCellAbove_, currentCellBelow_, nullptr,
                                           currentStartColumnIndex_, currentEndColumnIndex_);
}

HorizontalCellBordersInfoList TableCellHorizontalBorderCalculator::GetTopBorders(
    const TableRow& row) const {
  return GetBorders(table_.Rows().IndexOf(&row));
}

HorizontalCellBordersInfoList TableCellHorizontalBorderCalculator::GetBottomBorders(
    const TableRow& row) const {
  return GetBorders(table_.Rows().IndexOf(&row) + 1);
}

HorizontalCellBordersInfoList TableCellHorizontalBorderCalculator::GetBorders(
    int32_t rowIndex) const {
  const TableRowCollection& rows = table_.Rows();
  TableRow* above =
      rowIndex > 0 && rowIndex - 1 < rows.Count() ? rows.Items(rowIndex - 1) : nullptr;
  TableRow* below = rowIndex >= 0 && rowIndex < rows.Count() ? rows.Items(rowIndex) : nullptr;
  HorizontalCellBordersInfoList result;
  // The border iterator raises an internal error when both rows are null, so an index beyond the
  // table's lines returns an empty list first.
  if (!above && !below) return result;
  TableCellBorderIterator iterator(above, below);
  while (iterator.MoveNext()) {
    if (iterator.IsVerticallyMerged()) {
      result.push_back(iterator.CurrentMergedInfo());
      continue;
    }
    const std::unique_ptr<HorizontalCellBordersInfo> upper = iterator.CurrentAboveInfo();
    const std::unique_ptr<HorizontalCellBordersInfo> lower = iterator.CurrentBelowInfo();
    // A segment has a cell on at least one side, so upper and lower are never both null. The lower
    // border is taken only if the calculator returns exactly that one; otherwise the upper stays.
    if (!upper)
      result.push_back(*lower);
    else if (!lower)
      result.push_back(*upper);
    else if (TableBorderCalculator::GetVerticalBorderSource(upper->Border, lower->Border) ==
             lower->Border)
      result.push_back(*lower);
    else
      result.push_back(*upper);
  }
  return result;
}

}  // namespace qv::wp
