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

}  // namespace qv::wp
