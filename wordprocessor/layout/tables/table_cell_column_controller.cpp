/*
 * Lays out the content of table cells as columns cut out of the parent controller's columns, so
 * that text in a cell can run on into further columns. The parent columns met so far are kept in a
 * list, and an index marks the one in use; table views are kept in a second list read with the
 * same index. StartNewCell sets the geometry and returns to a parent column, GetStartColumn then
 * builds the cell's first column, and GetNextColumn continues it. For nested tables the parent is
 * itself such a controller, and its index is moved in step.
 */
#include "wordprocessor/layout/tables/table_cell_column_controller.h"

#include <algorithm>

namespace qv::wp {

namespace {

// Compares pointers, not bounds, and gives -1 for an unknown column.
int32_t IndexOfColumn(const BoxListOf<Column>& columns, const Column* column) {
  for (int32_t i = 0; i < columns.Count(); ++i)
    if (columns[i] == column) return i;
  return -1;
}

}  // namespace

// Rebuilt from the parent's rows at each call in one shared collection, so the next call changes
// the contents behind an earlier reference. Without a cell view it is empty.
const RowCollection& TableCellColumn::GetOwnRows() const {
  ownRows_.Clear();
  if (cellViewInfo_)
    for (Row* row : cellViewInfo_->GetRows(parent_->Rows())) ownRows_.Add(row);
  return ownRows_;
}

TableCellColumnController::TableCellColumnController(CustomColumnController* parent,
                                                     Column* currentParentColumn, int32_t left,
                                                     int32_t top, int32_t width,
                                                     TableViewInfo* tableViewInfo,
                                                     TableCell* currentCell)
    : parent_(parent) {
  // Both lists are filled before StartNewCell, which looks the column up in the first of them.
  generatedColumns_.Add(currentParentColumn);
  generatedTableViewInfos_.Add(tableViewInfo);
  StartNewCell(currentParentColumn, left, top, width, currentCell);
}

TableCellColumnController::~TableCellColumnController() = default;

Column* TableCellColumnController::CurrentGeneratedColumn() const {
  return currentColumnIndex_ >= 0 && currentColumnIndex_ < generatedColumns_.Count()
             ? generatedColumns_[currentColumnIndex_]
             : nullptr;
}

// Null when no table view has been registered yet for the current column.
TableViewInfo* TableCellColumnController::CurrentTableViewInfo() const {
  return currentColumnIndex_ >= 0 && currentColumnIndex_ < generatedTableViewInfos_.Count()
             ? generatedTableViewInfos_[currentColumnIndex_]
             : nullptr;
}

void TableCellColumnController::SetCurrentCellViewInfo(TableCellViewInfo* value) {
  currentCellViewInfo_ = value;
  // The last row may have been created before its cell view was known, so it is updated too.
  if (auto* row = dynamic_cast<TableCellRow*>(lastCreatedRow_.Get())) row->SetCellViewInfo(value);
}

void TableCellColumnController::StartNewCell(Column* currentParentColumn, int32_t left, int32_t top,
                                             int32_t width, TableCell* currentCell) {
  // The geometry must be in place before GetStartColumn is called; no column is created here.
  left_ = left;
  top_ = top;
  width_ = width;
  currentCell_ = currentCell;
  SetCurrentParentColumn(currentParentColumn);
}

void TableCellColumnController::SetCurrentParentColumn(Column* column) {
  // A column not in the list counts as the first: the index -1 is raised to 0.
  currentColumnIndex_ = std::max(IndexOfColumn(generatedColumns_, column), 0);
  currentParentColumn_ = column;
  if (IndexOfColumn(columns_, column) < 0) columns_.Add(column);
  // The enclosing controller must go back to the column that holds this one, or the two levels
  // would work on different columns.
  if (auto* enclosing = dynamic_cast<TableCellColumnController*>(parent_))
    if (auto* cellColumn = dynamic_cast<TableCellColumn*>(column))
      enclosing->SetCurrentParentColumn(cellColumn->Parent());
}

TableCellColumn* TableCellColumnController::CreateCellColumn(Column* parentColumn, int32_t top,
                                                             int32_t bottom) {
  auto* column = new TableCellColumn(parentColumn, currentCell_);
  // The cell's left is an offset within the parent column: a parent at 200, a left of 50 and a
  // width of 120 give 250 to 370.
  column->Bounds = core::Rect{parentColumn->Bounds.Left + left_, top,
                              parentColumn->Bounds.Left + left_ + width_, bottom};
  column->SetCellViewInfo(currentCellViewInfo_);
  return column;
}

Column* TableCellColumnController::GetStartColumn() {
  Column* parentColumn = CurrentGeneratedColumn();
  // The first column begins at the cell's top; later ones span the full height of their parent.
  return CreateCellColumn(parentColumn, top_, parentColumn->Bounds.Bottom);
}

Column* TableCellColumnController::GetNextColumn(Column*, bool keepFloatingObjects) {
  ++currentColumnIndex_;
  // An earlier cell may already have run on into this column, and then it is reused. With one
  // column and index 0, the index becomes 1, so the parent is asked for a new column, which lands
  // at index 1.
  if (currentColumnIndex_ < generatedColumns_.Count()) {
    // On reuse the parent's GetNextColumn is not called, so the enclosing index has to be advanced
    // separately.
    if (auto* enclosing = dynamic_cast<TableCellColumnController*>(parent_))
      enclosing->MoveToNextColumn();
  } else {
    generatedColumns_.Add(parent_->GetNextColumn(currentParentColumn_, keepFloatingObjects));
  }
  currentParentColumn_ = generatedColumns_[currentColumnIndex_];
  if (IndexOfColumn(columns_, currentParentColumn_) < 0) columns_.Add(currentParentColumn_);
  return CreateCellColumn(currentParentColumn_, currentParentColumn_->Bounds.Top,
                          currentParentColumn_->Bounds.Bottom);
}

void TableCellColumnController::MoveToNextColumn() {
  ++currentColumnIndex_;
  if (auto* enclosing = dynamic_cast<TableCellColumnController*>(parent_))
    enclosing->MoveToNextColumn();
  // Creates nothing: past the end of the list the previous parent column stays current.
  if (Column* column = CurrentGeneratedColumn()) currentParentColumn_ = column;
}

CompleteFormattingResult TableCellColumnController::CompleteCurrentColumnFormatting(
    Column* column) {
  // If a next column already exists, the parent is not asked to complete this one again.
  if (currentColumnIndex_ + 1 < generatedColumns_.Count()) return CompleteFormattingResult::Success;
  return parent_->CompleteCurrentColumnFormatting(column);
}

Row* TableCellColumnController::CreateRow() {
  auto* row = new TableCellRow(currentCellViewInfo_);
  lastCreatedRow_ = row;
  return row;
}

void TableCellColumnController::AddInnerTable(TableViewInfo* tableViewInfo) {
  if (currentCellViewInfo_) currentCellViewInfo_->AddInnerTable(tableViewInfo);
}

void TableCellColumnController::RemoveGeneratedColumn(Column* column) {
  // The first column is never removed, so the list keeps at least one entry and the clamped index
  // stays valid: index 2 of three columns becomes 1.
  if (generatedColumns_.Count() < 2) return;
  generatedColumns_.Delete(generatedColumns_.Count() - 1);
  currentColumnIndex_ = std::min(currentColumnIndex_, generatedColumns_.Count() - 1);
  currentParentColumn_ = generatedColumns_[currentColumnIndex_];
  if (auto* pageColumns = dynamic_cast<ColumnController*>(parent_))
    pageColumns->RemoveGeneratedColumn(column);
}

// Position and text indent come from the lower anchor, and from the second one on a tie. The
// borders are copied from the first anchor in either case: with positions 300 and 340 the result
// lies at 340 but has the borders of the anchor at 300.
std::unique_ptr<TableCellVerticalAnchor> TableCellColumnController::GetMaxAnchor(
    const TableCellVerticalAnchor& anchor1, const TableCellVerticalAnchor& anchor2) {
  const bool secondAbove = anchor2.VerticalPosition() < anchor1.VerticalPosition();
  const TableCellVerticalAnchor& lower = secondAbove ? anchor1 : anchor2;
  return std::make_unique<TableCellVerticalAnchor>(
      lower.VerticalPosition(), lower.BottomTextIndent(),
      anchor1.CellBorders()
          ? std::make_unique<HorizontalCellBordersInfoList>(*anchor1.CellBorders())
          : nullptr);
}

}  // namespace qv::wp
