// The commands that change a table's structure: the bases every table command shares (also
// the cell commands), the empty table, row and cell, rows inserted above or below a pattern
// row, columns inserted left or right of a pattern cell, the deletion of selected columns,
// splitting a table at a row and joining tables with their grids merged.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/editing/document_model_commands.h"

namespace qv::wp {

class IInnerRichTextDocumentServerOwner;
class SelectedCellsCollection;
class Table;
class TableCell;
class TableGrid;
class TableRow;
struct TableWidthsContainer;

// The base of the table commands: nothing to prepare or report around the change. The
// commands derived from it open a nested history transaction of their own in ExecuteCore
// (`NestedTransaction`), closed also when the change raises.
class PieceTableTableBaseCommand : public PieceTableCommand {
 public:
  using PieceTableCommand::PieceTableCommand;

 protected:
  void PrepareExecution() override {}
  void PrepareChanges() override {}
  void FinishChanges() override {}
  // A transaction over the model's history, closed when the object goes.
  std::unique_ptr<HistoryTransaction> NestedTransaction() const;
};

// For the commands whose width calculators measure through the document server's layout.
// The server (not owned) outlives the command; null measures without a layout.
class PieceTableTableDocumentServerOwnerCommand : public PieceTableTableBaseCommand {
 public:
  PieceTableTableDocumentServerOwnerCommand(wp::PieceTable* pieceTable,
                                            IInnerRichTextDocumentServerOwner* server)
      : PieceTableTableBaseCommand(pieceTable), server_(server) {}
  IInnerRichTextDocumentServerOwner* Server() const { return server_; }

 private:
  IInnerRichTextDocumentServerOwner* server_;
};

// Every row's grid-after set so that all rows end where the shortest one ends; a row whose
// cells reach beyond that end gets no grid-after (never a negative one), and the grid is then
// normalised so that every row ends at the same grid column again.
void AlignTableRowEnds(Table& table);

// A table without rows in the source cell (null: at the top level).
class PieceTableCreateEmptyTableCommand : public PieceTableTableBaseCommand {
 public:
  PieceTableCreateEmptyTableCommand(wp::PieceTable* pieceTable, TableCell* sourceCell)
      : PieceTableTableBaseCommand(pieceTable), sourceCell_(sourceCell) {}
  Table* InsertedTable() const { return insertedTable_; }

 protected:
  void ExecuteCore() override;

 private:
  Table* insertedTable_ = nullptr;
  TableCell* sourceCell_;
};

// A row without cells at the index of the table.
class PieceTableCreateRowEmptyCommand : public PieceTableTableBaseCommand {
 public:
  PieceTableCreateRowEmptyCommand(wp::PieceTable* pieceTable, Table* table, int32_t index)
      : PieceTableTableBaseCommand(pieceTable), table_(table), index_(index) {}
  TableRow* InsertedTableRow() const { return insertedTableRow_; }

 protected:
  void ExecuteCore() override;

 private:
  TableRow* insertedTableRow_ = nullptr;
  Table* table_;
  int32_t index_;
};

// A cell at the index of the row over the paragraphs from start to end.
class PieceTableCreateCellEmptyCommand : public PieceTableTableBaseCommand {
 public:
  PieceTableCreateCellEmptyCommand(wp::PieceTable* pieceTable, TableRow* row, int32_t insertedIndex,
                                   int32_t start, int32_t end)
      : PieceTableTableBaseCommand(pieceTable),
        insertedIndex_(insertedIndex),
        startParagraphIndex_(start),
        row_(row),
        endParagraphIndex_(end) {}
  TableCell* InsertedTableCell() const { return insertedTableCell_; }

 protected:
  void ExecuteCore() override;

 private:
  int32_t insertedIndex_;
  int32_t startParagraphIndex_;
  TableRow* row_;
  int32_t endParagraphIndex_;
  TableCell* insertedTableCell_ = nullptr;
};

// A row with one empty paragraph per cell of the pattern row, above or below it, taking the
// pattern row's properties and each pattern cell's properties, style and paragraph
// formatting. Works in the command's own transaction.
class PieceTableInsertTableRowCommand : public PieceTableCommand {
 public:
  PieceTableInsertTableRowCommand(wp::PieceTable* pieceTable, TableRow* patternRow,
                                  bool forceVisible)
      : PieceTableCommand(pieceTable), patternRow_(patternRow), forceVisible_(forceVisible) {}
  TableRow* PatternRow() const { return patternRow_; }

 protected:
  void PrepareChanges() override {}
  void FinishChanges() override {}
  void ExecuteCore() override;
  virtual void UpdateVerticalMerging(TableRow* newRow, int32_t cellIndex, TableCell* newCell,
                                     TableCell* patternCell) = 0;
  virtual void CopyCellProperties(TableCell* patternCell, TableCell* newCell) = 0;
  virtual void CopyCellParagraphFormatting(TableCell* patternCell, TableCell* newCell);
  virtual void UpdatePatternRowCells() = 0;
  virtual TableRow* GetNeighbourRow(TableRow* row) = 0;

  int32_t newRowStartParagraphIndex_ = 0;
  int32_t positionToParagraphsInsert_ = 0;
  int32_t newRowIndex_ = 0;
  TableRow* patternRow_;
  bool forceVisible_;
};

// The new row takes the pattern row's place; a Restart it copies becomes None (the merge
// starts below it).
class PieceTableInsertTableRowAboveCommand : public PieceTableInsertTableRowCommand {
 public:
  using PieceTableInsertTableRowCommand::PieceTableInsertTableRowCommand;

 protected:
  void PrepareExecution() override;
  void UpdateVerticalMerging(TableRow* newRow, int32_t cellIndex, TableCell* newCell,
                             TableCell* patternCell) override;
  void CopyCellProperties(TableCell* patternCell, TableCell* newCell) override;
  void UpdatePatternRowCells() override;
  TableRow* GetNeighbourRow(TableRow* row) override;
};

// The new row follows the pattern row: below a Restart it continues the merge, inside a
// merge it continues it when the row after it does too, below a merge's last cell it is
// unmerged.
class PieceTableInsertTableRowBelowCommand : public PieceTableInsertTableRowCommand {
 public:
  using PieceTableInsertTableRowCommand::PieceTableInsertTableRowCommand;

 protected:
  void PrepareExecution() override;
  void UpdateVerticalMerging(TableRow* newRow, int32_t cellIndex, TableCell* newCell,
                             TableCell* patternCell) override;
  void CopyCellProperties(TableCell* patternCell, TableCell* newCell) override;
  void UpdatePatternRowCells() override;
  TableRow* GetNeighbourRow(TableRow* row) override;
};

// A grid column left or right of the pattern cell: one new cell in every row, as wide as the
// pattern cell, unmerged; afterwards the grid is normalised and rows whose percent widths
// exceed 100 % are scaled back to it.
class PieceTablePieceTableInsertColumnBase : public PieceTableTableBaseCommand {
 public:
  PieceTablePieceTableInsertColumnBase(wp::PieceTable* pieceTable, TableCell* patternCell,
                                       bool forceVisible)
      : PieceTableTableBaseCommand(pieceTable),
        forceVisible_(forceVisible),
        patternCell_(patternCell) {}

 protected:
  void ExecuteCore() override;
  virtual TableCell* InsertCellBefore(TableRow* row, TableCell* cell);
  virtual TableCell* InsertCellAfter(TableRow* row, TableCell* cell);
  virtual TableCell* CreateCell(TableRow* row, int32_t indexInRow, int32_t startParagraphIndex,
                                int32_t endParagraphIndex);
  virtual int32_t GetPatternColumnIndex() = 0;
  virtual TableCell* FindRowCell(int32_t columnIndex, TableRow* row) = 0;
  virtual void InsertRowCell(TableRow* row, TableCell* cell) = 0;
  // The pattern cell's resolved preferred width, span 1, no vertical merge.
  void ApplyPatternWidth(TableCell* newCell) const;

  bool forceVisible_;
  TableCell* patternCell_;
};

class PieceTableInsertColumnToTheLeft : public PieceTablePieceTableInsertColumnBase {
 public:
  using PieceTablePieceTableInsertColumnBase::PieceTablePieceTableInsertColumnBase;

 protected:
  int32_t GetPatternColumnIndex() override;
  TableCell* FindRowCell(int32_t columnIndex, TableRow* row) override;
  void InsertRowCell(TableRow* row, TableCell* cell) override;
};

class PieceTableInsertColumnToTheRight : public PieceTablePieceTableInsertColumnBase {
 public:
  using PieceTablePieceTableInsertColumnBase::PieceTablePieceTableInsertColumnBase;

 protected:
  int32_t GetPatternColumnIndex() override;
  TableCell* FindRowCell(int32_t columnIndex, TableRow* row) override;
  void InsertRowCell(TableRow* row, TableCell* cell) override;
};

// Rows whose cells all have preferred widths in fiftieths of a percent adding up to more
// than 5000 (100 %) get each width scaled by 5000 / sum (integer division); other rows stay.
void NormalizeTablePercentWidths(Table& table);

// Deletes the grid columns selected in every row of the selection: the whole table when the
// selection is the whole table, rows whose cells all go with their content, else the cells
// with their content at the widths measured before; then the grid is rebuilt from those
// widths and vertical merges that lost their head or their tail are mended.
class PieceTableDeleteTableColumnsCommand : public PieceTableTableDocumentServerOwnerCommand {
 public:
  // The selection (not owned) outlives the command.
  PieceTableDeleteTableColumnsCommand(wp::PieceTable* pieceTable,
                                      IInnerRichTextDocumentServerOwner* server,
                                      const SelectedCellsCollection* selectedCells)
      : PieceTableTableDocumentServerOwnerCommand(pieceTable, server),
        selectedCells_(selectedCells) {}
  int32_t StartColumnIndex() const { return startColumnIndex_; }
  int32_t EndColumnIndex() const { return endColumnIndex_; }

 protected:
  void PrepareExecution() override;
  void ExecuteCore() override;
  virtual void NormalizeMergingAfterColumnDeletion(Table* table);
  virtual void DeleteRowWhenAllCellsContinue(TableRow* row);

 private:
  // Deletes the gathered cells (per row, left to right; the rows bottom first) with their
  // content and normalises the grid once.
  void DeleteCellsOfColumns(Table* table, const TableWidthsContainer& widths,
                            const std::vector<std::vector<TableCell*>>& cuts);

  const SelectedCellsCollection* selectedCells_;
  int32_t endColumnIndex_ = 0;
  int32_t startColumnIndex_ = 0;
};

// Splits a table before a row: before the first row a plain paragraph goes in front of the
// table; before any other row that row and the ones after it become a table of their own
// after a new plain paragraph.
class PieceTableSplitTableCommand : public PieceTableTableBaseCommand {
 public:
  PieceTableSplitTableCommand(wp::PieceTable* pieceTable, int32_t tableIndex, int32_t rowIndex,
                              bool forceVisible)
      : PieceTableTableBaseCommand(pieceTable),
        tableIndex_(tableIndex),
        rowIndex_(rowIndex),
        forceVisible_(forceVisible) {}

 protected:
  void ExecuteCore() override;
  virtual void SplitBeforeFirstRow();
  virtual void SplitAfterRow();
  // A paragraph at the position without formatting of its own (default style, properties
  // and first run reset).
  virtual void InsertPlainParagraph(int32_t logPosition);

 private:
  int32_t tableIndex_;
  int32_t rowIndex_;
  bool forceVisible_;
};

// Where one grid boundary of a table lies (grid units) and which boundaries the cells
// ending and starting there reach: `MinLeft` the index where a cell ending here starts,
// `MaxRight` where a cell starting here ends; `None` for neither.
struct PositionInfo {
  static constexpr int32_t None = 2147483647;
  int32_t Position = 0;
  int32_t MinLeft = None;
  int32_t MaxRight = None;

  static PositionInfo Create(int32_t position, int32_t minLeft, int32_t maxRight) {
    return {position, minLeft, maxRight};
  }
};

// Merges the grids of tables whose rows now all lie in the first table, one block of rows
// per table in order: boundaries of a later table closer than 5 grid units to a boundary
// already placed share it (unless that would make a cell empty), the others become new
// boundaries, and every row's grid-before, spans and grid-after are recomputed on the merged
// grid. Holds the tables without owning them.
class TableGridMerger {
 public:
  explicit TableGridMerger(std::vector<Table*> tables) : tables_(std::move(tables)) {}
  // One grid and one row count per table, in the order of the tables. InternalException when
  // a row does not fit its grid.
  void MergeGrids(const std::vector<const TableGrid*>& tableGrids,
                  const std::vector<int32_t>& sourceTableRowsCount);

 private:
  std::vector<Table*> tables_;
};

// Joins tables that follow each other: the rows of every further table move to the end of
// the first, the emptied tables go, and the grids measured before the move are merged.
class PieceTableJoinSeveralTablesCommand : public PieceTableTableBaseCommand {
 public:
  PieceTableJoinSeveralTablesCommand(wp::PieceTable* pieceTable, std::vector<Table*> tables);

 protected:
  void ExecuteCore() override;
  // The width of the first text column of the section holding the join position.
  int32_t CalculatePercentBaseWidth() const;

  std::vector<Table*> tables_;
  int32_t joinPosition_ = 0;
};

class PieceTableJoinTablesCommand : public PieceTableJoinSeveralTablesCommand {
 public:
  PieceTableJoinTablesCommand(wp::PieceTable* pieceTable, Table* topTable, Table* bottomTable)
      : PieceTableJoinSeveralTablesCommand(pieceTable, {topTable, bottomTable}) {}
};

// The story's table joined into the one it directly follows: when the paragraph before its
// first one lies in a cell of a table of the same level (and the same parent cell), that
// table takes its rows as one undo step and is answered; otherwise the table itself.
Table* JoinTableWithPrevious(wp::PieceTable& pieceTable, Table* table);

}  // namespace qv::wp
