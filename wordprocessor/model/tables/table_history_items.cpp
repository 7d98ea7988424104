// Undo steps of table changes.
#include "wordprocessor/model/tables/table_history_items.h"

#include <algorithm>
#include <climits>

#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace table_history_items_impl {
void ResetFromRow(Table* table, int32_t rowIndex) {
  TableConditionalFormattingReset(table).ResetFromRow(rowIndex);
}

// A cell added to or taken from a row changes the column types of that row only (the other
// rows keep their places): resetting the rows after it too made every cell edit cost the
// rest of the table.
void ResetRowOfCell(Table* table, int32_t rowIndex) {
  if (rowIndex >= 0 && rowIndex < table->Rows().Count())
    TableConditionalFormattingReset(table).ResetRow(*table->Rows().Items(rowIndex));
}

// The document's selection when it lies in the story (a position of one story means
// nothing in another).
Selection* SelectionOf(wp::PieceTable* pieceTable) {
  Selection* selection = pieceTable->DocumentModel()->GetSelection();
  return selection && selection->PieceTable() == pieceTable ? selection : nullptr;
}

// After the cell at `cellIndex` left the row: the selected cells of that row no longer name
// it, and the indexes of the cells after it are one less.
void FixSelectedCellsAfterCellDeleted(Selection& selection, const TableRow* row, int32_t cellIndex,
                                      int32_t cellLogPosition) {
  auto* cells = dynamic_cast<SelectedCellsCollection*>(selection.SelectedCells());
  if (!cells) return;
  if (cells->RowsCount() == 1 && cells->First()->IsContainsOnlyOneCell()) {
    selection.SetStartCell(cellLogPosition);
    return;
  }
  for (int32_t i = cells->RowsCount() - 1; i >= 0; --i) {
    SelectedCellsIntervalInRow* interval = cells->GetItem(i);
    if (interval->Row() != row) continue;
    int32_t start = interval->StartCellIndex();
    int32_t end = interval->EndCellIndex();
    if (start == cellIndex && interval->IsContainsOnlyOneCell()) {
      cells->Remove(interval);
      return;
    }
    // The deleted end steps one cell toward the other end ...
    if (start == cellIndex)
      start += start < end ? 1 : -1;
    else if (end == cellIndex)
      end += start < end ? -1 : 1;
    // ... and the cells after the deleted one moved one place left.
    if (start > cellIndex) --start;
    if (end > cellIndex) --end;
    interval->SetStartCellIndex(start);
    interval->SetEndCellIndex(end);
    return;
  }
}
}  // namespace table_history_items_impl

using table_history_items_impl::ResetFromRow;
using table_history_items_impl::SelectionOf;

CustomTableHistoryItem::CustomTableHistoryItem(wp::PieceTable* pieceTable)
    : RichTextHistoryItem(pieceTable) {}

wp::PieceTable* CustomTableHistoryItem::PieceTable() const {
  return static_cast<wp::PieceTable*>(RichTextHistoryItem::PieceTable());
}

wp::DocumentModel* CustomTableHistoryItem::DocumentModel() const {
  return PieceTable()->DocumentModel();
}

// Creating tables, rows and cells.

CreateEmptyTableHistoryItem::CreateEmptyTableHistoryItem(wp::PieceTable* pieceTable,
                                                         TableCell* sourceCell)
    : CustomTableHistoryItem(pieceTable),
      ownTable_(std::make_unique<wp::Table>(pieceTable, 0, 0, sourceCell)) {
  table_ = ownTable_.get();
}

CreateEmptyTableHistoryItem::~CreateEmptyTableHistoryItem() = default;

void CreateEmptyTableHistoryItem::RedoCore() {
  // A new table has no index yet and is appended; after an undo its index is the one it
  // had, which in strict undo and redo order is the count again.
  TableCollection& tables = PieceTable()->Tables();
  tables.Add(std::move(ownTable_));
  insertedTableIndex_ = tables.Count() - 1;
}

void CreateEmptyTableHistoryItem::UndoCore() {
  ownTable_ = PieceTable()->Tables().RemoveLast();
  insertedTableIndex_ = -1;
}

CreateTableHistoryItem::CreateTableHistoryItem(wp::PieceTable* pieceTable,
                                               int32_t firstParagraphIndex, int32_t rowCount,
                                               int32_t cellCount)
    : CustomTableHistoryItem(pieceTable),
      firstParagraphIndex_(firstParagraphIndex),
      rowCount_(rowCount),
      cellCount_(cellCount) {}

CreateTableHistoryItem::~CreateTableHistoryItem() = default;

void CreateTableHistoryItem::Execute() {
  table_ = PieceTable()->GetTableCellsManager().CreateTableCore(firstParagraphIndex_, rowCount_,
                                                                cellCount_);
}

void CreateTableHistoryItem::RedoCore() {
  PieceTable()->GetTableCellsManager().InsertTable(std::move(ownTable_));
}

void CreateTableHistoryItem::UndoCore() {
  ownTable_ = PieceTable()->GetTableCellsManager().RemoveTable(table_);
  // The removed table's cells may be the selected ones.
  if (Selection* selection = SelectionOf(PieceTable()))
    selection->SetStartCell(selection->NormalizedStart());
}

InsertEmptyTableRowHistoryItem::InsertEmptyTableRowHistoryItem(wp::PieceTable* pieceTable,
                                                               wp::Table* table, int32_t rowIndex)
    : CustomTableHistoryItem(pieceTable), table_(table), rowIndex_(rowIndex) {}

InsertEmptyTableRowHistoryItem::~InsertEmptyTableRowHistoryItem() = default;

void InsertEmptyTableRowHistoryItem::Execute() {
  extractedRow_ = std::make_unique<TableRow>(table_, 0);
  row_ = extractedRow_.get();
  RedoCore();
}

void InsertEmptyTableRowHistoryItem::RedoCore() {
  ResetFromRow(table_, rowIndex_);
  table_->Rows().AddRowCore(rowIndex_, std::move(extractedRow_));
}

void InsertEmptyTableRowHistoryItem::UndoCore() {
  extractedRow_ = table_->Rows().ExtractRowCore(rowIndex_);
  ResetFromRow(table_, rowIndex_);
}

InsertEmptyTableCellHistoryItem::InsertEmptyTableCellHistoryItem(wp::PieceTable* pieceTable,
                                                                 TableRow* row,
                                                                 int32_t insertedIndex,
                                                                 int32_t start, int32_t end)
    : CustomTableHistoryItem(pieceTable),
      startParagraphIndex_(start),
      endParagraphIndex_(end),
      row_(row),
      insertedIndex_(insertedIndex) {
  if (start < 0) RaiseArgumentException(u"start", start);
  if (end < 0) RaiseArgumentException(u"end", end);
}

InsertEmptyTableCellHistoryItem::~InsertEmptyTableCellHistoryItem() = default;

void InsertEmptyTableCellHistoryItem::Execute() {
  extractedCell_ = std::make_unique<TableCell>(row_);
  insertedCell_ = extractedCell_.get();
  RedoCore();
}

void InsertEmptyTableCellHistoryItem::RedoCore() {
  row_->Cells().AddCellCore(insertedIndex_, std::move(extractedCell_));
  PieceTable()->GetTableCellsManager().InitializeTableCell(insertedCell_, startParagraphIndex_,
                                                           endParagraphIndex_);
  table_history_items_impl::ResetRowOfCell(row_->Table(), row_->IndexInTable());
}

void InsertEmptyTableCellHistoryItem::UndoCore() {
  PieceTable()->GetTableCellsManager().RemoveTableCell(insertedCell_);
  extractedCell_ = row_->Cells().ExtractInternal(insertedCell_);
  table_history_items_impl::ResetRowOfCell(row_->Table(), row_->IndexInTable());
}

// Deleting tables, rows and cells.

wp::Table* TableRowCollectionHistoryItemBase::Table() const {
  return PieceTable()->Tables().Items(tableIndex_);
}

TableRow* TableRowCollectionHistoryItemBase::Row() const {
  return Table()->Rows().Items(rowIndex_);
}

DeleteTableHistoryItem::DeleteTableHistoryItem(wp::PieceTable* pieceTable, wp::Table* deletedTable)
    : CustomTableHistoryItem(pieceTable), deletedTable_(deletedTable) {}
DeleteTableHistoryItem::~DeleteTableHistoryItem() = default;

void DeleteTableHistoryItem::RedoCore() {
  const TableRow* firstRow = deletedTable_->FirstRow();
  const TableCell* firstCell = firstRow ? firstRow->FirstCell() : nullptr;
  const int32_t paragraphCount = PieceTable()->Paragraphs().Count();
  const int32_t paragraph =
      std::min(firstCell ? firstCell->StartParagraphIndex() : 0, paragraphCount - 1);
  const int32_t logPosition =
      paragraph >= 0 ? PieceTable()->Paragraphs().GetItem(paragraph)->LogPosition() : 0;
  ownDeletedTable_ = PieceTable()->GetTableCellsManager().RemoveTable(deletedTable_);
  // The selected cells may be the deleted table's: the selection starts again where it was.
  if (Selection* selection = SelectionOf(PieceTable())) selection->SetStartCell(logPosition);
}

void DeleteTableHistoryItem::UndoCore() {
  PieceTable()->GetTableCellsManager().InsertTable(std::move(ownDeletedTable_));
}

DeleteTableRowHistoryItem::DeleteTableRowHistoryItem(wp::PieceTable* pieceTable, int32_t tableIndex,
                                                     int32_t rowIndex)
    : TableRowCollectionHistoryItemBase(pieceTable, tableIndex, rowIndex), deletedRow_(Row()) {}

DeleteTableRowHistoryItem::~DeleteTableRowHistoryItem() = default;

void DeleteTableRowHistoryItem::RedoCore() {
  PieceTable()->ApplyChanges(DocumentModelChangeType::DeleteContent, runIndex_, INT32_MAX);
  wp::Table* table = Table();
  extractedRow_ = table->Rows().ExtractRowCore(rowIndex_);
  ResetFromRow(table, rowIndex_);
}

void DeleteTableRowHistoryItem::UndoCore() {
  wp::Table* table = Table();
  table->Rows().AddRowCore(rowIndex_, std::move(extractedRow_));
  ResetFromRow(table, rowIndex_);
}

DeleteEmptyTableCellHistoryItem::DeleteEmptyTableCellHistoryItem(wp::PieceTable* pieceTable,
                                                                 int32_t tableIndex,
                                                                 int32_t rowIndex,
                                                                 int32_t cellIndex)
    : TableRowCollectionHistoryItemBase(pieceTable, tableIndex, rowIndex),
      cell_(Row()->Cells().Items(cellIndex)),
      startParagraphIndex_(cell_->StartParagraphIndex()),
      endParagraphIndex_(cell_->EndParagraphIndex()),
      cellIndex_(cellIndex) {}

DeleteEmptyTableCellHistoryItem::~DeleteEmptyTableCellHistoryItem() = default;

void DeleteEmptyTableCellHistoryItem::RedoCore() {
  wp::Table* table = Table();
  const int32_t first = table->StartParagraphIndex();
  const int32_t paragraph = first >= 0 ? first : startParagraphIndex_;
  PieceTable()->ApplyChanges(DocumentModelChangeType::DeleteContent,
                             PieceTable()->Paragraphs().GetItem(paragraph)->FirstRunIndex(),
                             INT32_MAX);
  PieceTable()->GetTableCellsManager().RemoveTableCell(cell_);
  extractedCell_ = Row()->Cells().ExtractInternal(cell_);
  if (Selection* selection = SelectionOf(PieceTable())) {
    const int32_t count = PieceTable()->Paragraphs().Count();
    const int32_t paragraph = std::clamp(startParagraphIndex_, 0, count - 1);
    table_history_items_impl::FixSelectedCellsAfterCellDeleted(
        *selection, Row(), cellIndex_,
        PieceTable()->Paragraphs().GetItem(paragraph)->LogPosition());
  }
  table_history_items_impl::ResetRowOfCell(table, rowIndex_);
}

void DeleteEmptyTableCellHistoryItem::UndoCore() {
  PieceTable()->GetTableCellsManager().InitializeTableCell(cell_, startParagraphIndex_,
                                                           endParagraphIndex_);
  Row()->Cells().AddCellCore(cellIndex_, std::move(extractedCell_));
  table_history_items_impl::ResetRowOfCell(Table(), rowIndex_);
}

// Paragraphs becoming cells, and cell ranges.

ConvertParagraphsIntoTableRowHistoryItem::ConvertParagraphsIntoTableRowHistoryItem(
    wp::PieceTable* pieceTable, TableRow* row, int32_t paragraphIndex, int32_t paragraphCount)
    : CustomTableHistoryItem(pieceTable),
      paragraphIndex_(paragraphIndex),
      paragraphCount_(paragraphCount),
      row_(row) {}
ConvertParagraphsIntoTableRowHistoryItem::~ConvertParagraphsIntoTableRowHistoryItem() = default;

void ConvertParagraphsIntoTableRowHistoryItem::Execute() {
  for (int32_t i = 0; i < paragraphCount_; ++i)
    newCells_.push_back(std::make_unique<TableCell>(row_));
  RedoCore();
}

void ConvertParagraphsIntoTableRowHistoryItem::RedoCore() {
  TableCellsManager& cells = PieceTable()->GetTableCellsManager();
  for (size_t i = 0; i < newCells_.size(); ++i) {
    TableCell* cell = row_->Cells().AddInternal(std::move(newCells_[i]));
    const int32_t paragraph = paragraphIndex_ + static_cast<int32_t>(i);
    cells.InitializeTableCell(cell, paragraph, paragraph);
  }
  newCells_.clear();
}

void ConvertParagraphsIntoTableRowHistoryItem::UndoCore() {
  newCells_ = PieceTable()->GetTableCellsManager().RevertParagraphsFromTableCells(row_);
  std::reverse(newCells_.begin(), newCells_.end());
}

ChangeCellParagraphIndexCoreHistoryItem::ChangeCellParagraphIndexCoreHistoryItem(
    wp::PieceTable* pieceTable, wp::TableCell* tableCell, int32_t paragraphIndex)
    : CustomTableHistoryItem(pieceTable) {
  SetTableCell(tableCell);
  paragraphIndex_ = paragraphIndex;
}

wp::Table* ChangeCellParagraphIndexCoreHistoryItem::Table() const {
  return tableIndex_ < 0 ? nullptr : PieceTable()->Tables().Items(tableIndex_);
}

wp::TableCell* ChangeCellParagraphIndexCoreHistoryItem::TableCell() const {
  if (tableRowIndex_ < 0 || tableCellIndex_ < 0) return nullptr;
  wp::Table* table = Table();
  return table ? table->Rows().Items(tableRowIndex_)->Cells().Items(tableCellIndex_) : nullptr;
}

void ChangeCellParagraphIndexCoreHistoryItem::SetTableCell(wp::TableCell* cell) {
  const wp::Table* table = cell ? cell->GetTable() : nullptr;
  tableIndex_ = table ? table->GetIndexCore() : -1;
  tableRowIndex_ = cell ? cell->RowIndex() : -1;
  tableCellIndex_ = cell ? cell->IndexInRow() : -1;
}

ChangeCellEndParagraphIndexHistoryItem::ChangeCellEndParagraphIndexHistoryItem(
    wp::PieceTable* pieceTable, wp::TableCell* tableCell, int32_t paragraphIndex)
    : ChangeCellParagraphIndexCoreHistoryItem(pieceTable, tableCell, paragraphIndex) {
  previousParagraphIndex_ = tableCell ? tableCell->EndParagraphIndex() : -1;
}

void ChangeCellEndParagraphIndexHistoryItem::RedoCore() {
  if (wp::TableCell* cell = TableCell()) cell->SetEndParagraphIndex(paragraphIndex_);
}

void ChangeCellEndParagraphIndexHistoryItem::UndoCore() {
  if (wp::TableCell* cell = TableCell()) cell->SetEndParagraphIndex(previousParagraphIndex_);
}

ChangeCellStartParagraphIndexHistoryItem::ChangeCellStartParagraphIndexHistoryItem(
    wp::PieceTable* pieceTable, wp::TableCell* tableCell, int32_t paragraphIndex)
    : ChangeCellParagraphIndexCoreHistoryItem(pieceTable, tableCell, paragraphIndex) {
  previousParagraphIndex_ = tableCell ? tableCell->StartParagraphIndex() : -1;
}

void ChangeCellStartParagraphIndexHistoryItem::RedoCore() {
  if (wp::TableCell* cell = TableCell()) cell->SetStartParagraphIndex(paragraphIndex_);
}

void ChangeCellStartParagraphIndexHistoryItem::UndoCore() {
  if (wp::TableCell* cell = TableCell()) cell->SetStartParagraphIndex(previousParagraphIndex_);
}

// Rows between tables, and tables out of the collection.

MoveTableRowToOtherTableHistoryItem::MoveTableRowToOtherTableHistoryItem(wp::PieceTable* pieceTable,
                                                                         wp::Table* targetTable,
                                                                         TableRow* row)
    : CustomTableHistoryItem(pieceTable),
      targetTable_(targetTable),
      row_(row),
      previousTable_(row->Table()) {}

void MoveTableRowToOtherTableHistoryItem::RedoCore() {
  previousRowIndex_ = previousTable_->Rows().IndexOf(row_);
  std::unique_ptr<TableRow> row = previousTable_->Rows().ExtractRowCore(previousRowIndex_);
  ResetFromRow(previousTable_, previousRowIndex_);
  targetTable_->Rows().AddInternal(std::move(row));
  row_->SetTable(targetTable_);
  ResetFromRow(targetTable_, targetTable_->Rows().Count() - 1);
}

void MoveTableRowToOtherTableHistoryItem::UndoCore() {
  const int32_t index = targetTable_->Rows().IndexOf(row_);
  std::unique_ptr<TableRow> row = targetTable_->Rows().ExtractRowCore(index);
  ResetFromRow(targetTable_, index);
  row_->SetTable(previousTable_);
  const int32_t at = std::min(previousRowIndex_, previousTable_->Rows().Count());
  previousTable_->Rows().AddRowCore(at, std::move(row));
  ResetFromRow(previousTable_, at);
}

MoveTableRowsToOtherTableHistoryItem::MoveTableRowsToOtherTableHistoryItem(
    wp::PieceTable* pieceTable, wp::Table* targetTable, wp::Table* sourceTable,
    int32_t firstRowIndex)
    : CustomTableHistoryItem(pieceTable),
      targetTable_(targetTable),
      sourceTable_(sourceTable),
      firstRowIndex_(firstRowIndex) {}

void MoveTableRowsToOtherTableHistoryItem::RedoCore() {
  targetRowCount_ = targetTable_->Rows().Count();
  const int32_t first = std::clamp(firstRowIndex_, 0, sourceTable_->Rows().Count());
  // Taken off the end, then appended in their order.
  std::vector<std::unique_ptr<TableRow>> rows;
  while (sourceTable_->Rows().Count() > first)
    rows.push_back(sourceTable_->Rows().ExtractRowCore(sourceTable_->Rows().Count() - 1));
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    (*it)->SetTable(targetTable_);
    targetTable_->Rows().AddInternal(std::move(*it));
  }
  ResetFromRow(sourceTable_, first);
  ResetFromRow(targetTable_, targetRowCount_ - 1);
}

void MoveTableRowsToOtherTableHistoryItem::UndoCore() {
  const int32_t first = sourceTable_->Rows().Count();
  std::vector<std::unique_ptr<TableRow>> rows;
  while (targetTable_->Rows().Count() > targetRowCount_)
    rows.push_back(targetTable_->Rows().ExtractRowCore(targetTable_->Rows().Count() - 1));
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    (*it)->SetTable(sourceTable_);
    sourceTable_->Rows().AddInternal(std::move(*it));
  }
  ResetFromRow(targetTable_, targetRowCount_ - 1);
  ResetFromRow(sourceTable_, first > 0 ? first - 1 : 0);
}

DeleteTableFromTableCollectionHistoryItem::DeleteTableFromTableCollectionHistoryItem(
    wp::PieceTable* pieceTable, wp::Table* deletedTable)
    : CustomTableHistoryItem(pieceTable), deletedTable_(deletedTable) {}
DeleteTableFromTableCollectionHistoryItem::~DeleteTableFromTableCollectionHistoryItem() = default;

void DeleteTableFromTableCollectionHistoryItem::RedoCore() {
  TableCollection& tables = PieceTable()->Tables();
  ownDeletedTable_ = tables.Remove(tables.IndexOf(deletedTable_));
  DocumentModel()->InvalidateDocumentLayout();
}

void DeleteTableFromTableCollectionHistoryItem::UndoCore() {
  PieceTable()->Tables().Add(std::move(ownDeletedTable_));
  DocumentModel()->InvalidateDocumentLayout();
}

// Style indexes.

ChangeTableStyleIndexHistoryItem::ChangeTableStyleIndexHistoryItem(wp::PieceTable* pieceTable,
                                                                   int32_t tableIndex,
                                                                   int32_t oldStyleIndex,
                                                                   int32_t newStyleIndex)
    : CustomTableHistoryItem(pieceTable),
      newIndex_(newStyleIndex),
      oldIndex_(oldStyleIndex),
      tableIndex_(tableIndex) {}

wp::Table* ChangeTableStyleIndexHistoryItem::GetTable() const {
  return PieceTable()->Tables().Items(tableIndex_);
}

void ChangeTableStyleIndexHistoryItem::SetIndex(int32_t styleIndex) {
  GetTable()->SetTableStyleIndexCore(styleIndex);
}

void ChangeTableCellStyleIndexHistoryItem::SetIndex(int32_t styleIndex) {
  GetTable()
      ->Rows()
      .Items(rowIndex_)
      ->Cells()
      .Items(columnIndex_)
      ->SetTableCellStyleIndexCore(styleIndex);
}

}  // namespace qv::wp
