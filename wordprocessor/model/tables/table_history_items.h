// The undo steps of table changes. Items that must find a table, row or cell again after
// other changes address it by its place (the table's in the story's tables, the row's in
// the table, the cell's in the row); items that create or remove objects keep those objects
// themselves and own what they have taken out of the model until a redo or undo puts it back.
// Those owners construct out of line, as they destroy: the owned types are incomplete here.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "wordprocessor/model/story/simple_document_model.h"

namespace qv::wp {

class DocumentModel;
class PieceTable;
class Table;
class TableCell;
class TableRow;

// The base of the table items: typed access to the full story and model.
class CustomTableHistoryItem : public RichTextHistoryItem {
 public:
  explicit CustomTableHistoryItem(wp::PieceTable* pieceTable);
  wp::PieceTable* PieceTable() const;
  wp::DocumentModel* DocumentModel() const;
};

// A new table without rows in the source cell (null: at the top level), appended to the
// story's tables; undo removes the last table again.
class CreateEmptyTableHistoryItem : public CustomTableHistoryItem {
 public:
  CreateEmptyTableHistoryItem(wp::PieceTable* pieceTable, TableCell* sourceCell);
  ~CreateEmptyTableHistoryItem() override;
  wp::Table* Table() const { return table_; }

 protected:
  void RedoCore() override;
  void UndoCore() override;

 private:
  int32_t insertedTableIndex_ = -1;
  wp::Table* table_;
  std::unique_ptr<wp::Table> ownTable_;
};

// A table of `rowCount` rows of `cellCount` one-paragraph cells over consecutive paragraphs
// from the first one (the cells manager makes it on the first execution); undo takes it out
// of the cells map and the story's tables, redo puts the same table back.
class CreateTableHistoryItem : public CustomTableHistoryItem {
 public:
  CreateTableHistoryItem(wp::PieceTable* pieceTable, int32_t firstParagraphIndex, int32_t rowCount,
                         int32_t cellCount);
  ~CreateTableHistoryItem() override;
  wp::Table* Table() const { return table_; }
  void Execute() override;

 protected:
  void RedoCore() override;
  void UndoCore() override;

 private:
  int32_t firstParagraphIndex_;
  int32_t rowCount_;
  int32_t cellCount_;
  wp::Table* table_ = nullptr;
  std::unique_ptr<wp::Table> ownTable_;
};

// A new row without cells at the index of the table.
class InsertEmptyTableRowHistoryItem : public CustomTableHistoryItem {
 public:
  InsertEmptyTableRowHistoryItem(wp::PieceTable* pieceTable, wp::Table* table, int32_t rowIndex);
  ~InsertEmptyTableRowHistoryItem() override;
  TableRow* Row() const { return row_; }
  void Execute() override;

 protected:
  void RedoCore() override;
  void UndoCore() override;

 private:
  wp::Table* table_;
  std::unique_ptr<TableRow> extractedRow_;
  TableRow* row_ = nullptr;
  int32_t rowIndex_;
};

// A new cell at the index of the row over the paragraphs from `start` to `end`; the
// argument error for "start" or "end" when either is negative.
class InsertEmptyTableCellHistoryItem : public CustomTableHistoryItem {
 public:
  InsertEmptyTableCellHistoryItem(wp::PieceTable* pieceTable, TableRow* row, int32_t insertedIndex,
                                  int32_t start, int32_t end);
  ~InsertEmptyTableCellHistoryItem() override;
  TableCell* Cell() const { return insertedCell_; }
  void Execute() override;

 protected:
  void RedoCore() override;
  void UndoCore() override;

 private:
  int32_t startParagraphIndex_;
  int32_t endParagraphIndex_;
  TableCell* insertedCell_ = nullptr;
  std::unique_ptr<TableCell> extractedCell_;
  TableRow* row_;
  int32_t insertedIndex_;
};

// Row `rowIndex` of table `tableIndex` of the story.
class TableRowCollectionHistoryItemBase : public CustomTableHistoryItem {
 public:
  TableRowCollectionHistoryItemBase(wp::PieceTable* pieceTable, int32_t tableIndex,
                                    int32_t rowIndex)
      : CustomTableHistoryItem(pieceTable), tableIndex_(tableIndex), rowIndex_(rowIndex) {}
  wp::Table* Table() const;
  TableRow* Row() const;

 protected:
  int32_t tableIndex_;
  int32_t rowIndex_;
};

// Takes a table out of the cells map and the story's tables (its paragraphs stay); undo puts
// it back at its old place.
class DeleteTableHistoryItem : public CustomTableHistoryItem {
 public:
  DeleteTableHistoryItem(wp::PieceTable* pieceTable, wp::Table* deletedTable);
  ~DeleteTableHistoryItem() override;

 protected:
  void RedoCore() override;
  void UndoCore() override;

 private:
  wp::Table* deletedTable_;
  std::unique_ptr<wp::Table> ownDeletedTable_;
};

// Takes a row (whose cells are already gone) out of its table; the creator sets the run from
// which the layout is reset before executing.
class DeleteTableRowHistoryItem : public TableRowCollectionHistoryItemBase {
 public:
  DeleteTableRowHistoryItem(wp::PieceTable* pieceTable, int32_t tableIndex, int32_t rowIndex);
  ~DeleteTableRowHistoryItem() override;
  void SetRunIndex(int32_t value) { runIndex_ = value; }

 protected:
  void RedoCore() override;
  void UndoCore() override;

 private:
  TableRow* deletedRow_;
  int32_t runIndex_ = 0;
  std::unique_ptr<TableRow> extractedRow_;
};

// Takes a cell out of the cells map and its row (its paragraphs stay).
class DeleteEmptyTableCellHistoryItem : public TableRowCollectionHistoryItemBase {
 public:
  DeleteEmptyTableCellHistoryItem(wp::PieceTable* pieceTable, int32_t tableIndex, int32_t rowIndex,
                                  int32_t cellIndex);
  ~DeleteEmptyTableCellHistoryItem() override;

 protected:
  void RedoCore() override;
  void UndoCore() override;

 private:
  TableCell* cell_;
  std::unique_ptr<TableCell> extractedCell_;
  int32_t startParagraphIndex_;
  int32_t endParagraphIndex_;
  int32_t cellIndex_;
};

// Appends to the row one cell of one paragraph for each paragraph from `paragraphIndex`;
// undo takes the cells out again and keeps them for the redo.
class ConvertParagraphsIntoTableRowHistoryItem : public CustomTableHistoryItem {
 public:
  ConvertParagraphsIntoTableRowHistoryItem(wp::PieceTable* pieceTable, TableRow* row,
                                           int32_t paragraphIndex, int32_t paragraphCount);
  ~ConvertParagraphsIntoTableRowHistoryItem() override;
  void Execute() override;

 protected:
  void RedoCore() override;
  void UndoCore() override;

 private:
  int32_t paragraphIndex_;
  int32_t paragraphCount_;
  TableRow* row_;
  std::vector<std::unique_ptr<TableCell>> newCells_;
};

// A new start or end paragraph of a cell, found again by its table, row and place.
class ChangeCellParagraphIndexCoreHistoryItem : public CustomTableHistoryItem {
 public:
  ChangeCellParagraphIndexCoreHistoryItem(wp::PieceTable* pieceTable, wp::TableCell* tableCell,
                                          int32_t paragraphIndex);
  // Null when the table index is negative.
  wp::Table* Table() const;
  // Null when the row or cell index is negative.
  wp::TableCell* TableCell() const;
  // The cell's table, row and place (all -1 without a cell).
  void SetTableCell(wp::TableCell* cell);

 protected:
  int32_t paragraphIndex_;
  int32_t tableCellIndex_ = -1;
  int32_t tableRowIndex_ = -1;
  int32_t tableIndex_ = -1;
  int32_t previousParagraphIndex_ = -1;
};

class ChangeCellEndParagraphIndexHistoryItem : public ChangeCellParagraphIndexCoreHistoryItem {
 public:
  ChangeCellEndParagraphIndexHistoryItem(wp::PieceTable* pieceTable, wp::TableCell* tableCell,
                                         int32_t paragraphIndex);

 protected:
  void RedoCore() override;
  void UndoCore() override;
};

class ChangeCellStartParagraphIndexHistoryItem : public ChangeCellParagraphIndexCoreHistoryItem {
 public:
  ChangeCellStartParagraphIndexHistoryItem(wp::PieceTable* pieceTable, wp::TableCell* tableCell,
                                           int32_t paragraphIndex);

 protected:
  void RedoCore() override;
  void UndoCore() override;
};

// Appends a row to another table; undo hands it back to the table it came from, at its old
// place. The row object moves between the two tables' row lists (each owns it while it
// holds it).
class MoveTableRowToOtherTableHistoryItem : public CustomTableHistoryItem {
 public:
  MoveTableRowToOtherTableHistoryItem(wp::PieceTable* pieceTable, wp::Table* targetTable,
                                      TableRow* row);

 protected:
  void RedoCore() override;
  void UndoCore() override;

 private:
  wp::Table* targetTable_;
  TableRow* row_;
  wp::Table* previousTable_;
  int32_t previousRowIndex_ = -1;
};

// Appends the rows of the source table from `firstRowIndex` on to the target, in order, in
// one step (moving them one by one would renumber the source's later rows at every move);
// undo hands them back to the end of the source.
class MoveTableRowsToOtherTableHistoryItem : public CustomTableHistoryItem {
 public:
  MoveTableRowsToOtherTableHistoryItem(wp::PieceTable* pieceTable, wp::Table* targetTable,
                                       wp::Table* sourceTable, int32_t firstRowIndex = 0);

 protected:
  void RedoCore() override;
  void UndoCore() override;

 private:
  wp::Table* targetTable_;
  wp::Table* sourceTable_;
  int32_t firstRowIndex_;
  int32_t targetRowCount_ = 0;
};

// Takes a table out of the story's tables only (the cells map keeps its cells); undo puts it
// back at its place. The layout is invalidated either way.
class DeleteTableFromTableCollectionHistoryItem : public CustomTableHistoryItem {
 public:
  DeleteTableFromTableCollectionHistoryItem(wp::PieceTable* pieceTable, wp::Table* deletedTable);
  ~DeleteTableFromTableCollectionHistoryItem() override;

 protected:
  void RedoCore() override;
  void UndoCore() override;

 private:
  wp::Table* deletedTable_;
  std::unique_ptr<wp::Table> ownDeletedTable_;
};

// Sets the style index of table `tableIndex` of the story (without history of its own).
class ChangeTableStyleIndexHistoryItem : public CustomTableHistoryItem {
 public:
  ChangeTableStyleIndexHistoryItem(wp::PieceTable* pieceTable, int32_t tableIndex,
                                   int32_t oldStyleIndex, int32_t newStyleIndex);

 protected:
  void RedoCore() override { SetIndex(newIndex_); }
  void UndoCore() override { SetIndex(oldIndex_); }
  virtual void SetIndex(int32_t styleIndex);
  wp::Table* GetTable() const;

  int32_t newIndex_;
  int32_t oldIndex_;
  int32_t tableIndex_;
};

// The same for the cell at position `columnIndex` of row `rowIndex`.
class ChangeTableCellStyleIndexHistoryItem : public ChangeTableStyleIndexHistoryItem {
 public:
  ChangeTableCellStyleIndexHistoryItem(wp::PieceTable* pieceTable, int32_t tableIndex,
                                       int32_t rowIndex, int32_t columnIndex, int32_t oldStyleIndex,
                                       int32_t newStyleIndex)
      : ChangeTableStyleIndexHistoryItem(pieceTable, tableIndex, oldStyleIndex, newStyleIndex),
        rowIndex_(rowIndex),
        columnIndex_(columnIndex) {}

 protected:
  void SetIndex(int32_t styleIndex) override;

 private:
  int32_t rowIndex_;
  int32_t columnIndex_;
};

// Adds the item to the story's history and executes it; the item (owned by the history).
template <typename Item, typename Story>
Item* AddAndExecuteTableItem(Story& story, std::unique_ptr<Item> item) {
  Item* result = item.get();
  story.SimplePieceTable::DocumentModel()->AddHistoryItem(std::move(item));
  result->Execute();
  return result;
}

}  // namespace qv::wp
