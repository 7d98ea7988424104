// The table cell commands: inserting a cell left or right of a cell, deleting cells with
// their content and splitting a cell into columns. Each command runs in the history
// transaction of the story's command, so one user action is one undo step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/editing/table_commands.h"
#include "wordprocessor/model/tables/table_grid.h"

namespace qv::wp {

class IInnerRichTextDocumentServerOwner;
class Table;
class TableCell;
class TableRow;
struct TableWidthsContainer;

// Inserts a new cell beside every cell of the pattern cell's vertical merge; the grid is
// normalised afterwards so that the other rows keep their widths.
class PieceTableInsertTableCellsBase : public PieceTableTableDocumentServerOwnerCommand {
 public:
  PieceTableInsertTableCellsBase(wp::PieceTable* pieceTable,
                                 IInnerRichTextDocumentServerOwner* server, TableCell* patternCell,
                                 bool forceVisible);

  TableCell* PatternCell() const { return patternCell_; }
  bool CanCopyProperties() const { return canCopyProperties_; }
  void SetCanCopyProperties(bool value) { canCopyProperties_ = value; }
  bool CanNormalizeTable() const { return canNormalizeTable_; }
  void SetCanNormalizeTable(bool value) { canNormalizeTable_ = value; }
  bool CanNormalizeVerticalMerging() const { return canNormalizeVerticalMerging_; }
  void SetCanNormalizeVerticalMerging(bool value) { canNormalizeVerticalMerging_ = value; }
  bool ForceVisible() const { return forceVisible_; }

  // Public so that a split can run the insertion inside its own transaction, without a
  // command execution of its own.
  void ExecuteCore() override;

 protected:
  // The new cell, beside `cell`.
  virtual TableCell* InsertCell(TableCell* cell) = 0;
  // Every row ends where the shortest row ends, trailing grid-after counted.
  virtual void AlignRowEnds(Table* table);

 private:
  TableCell* patternCell_;
  bool canCopyProperties_ = true;
  bool canNormalizeTable_ = true;
  bool forceVisible_;
  bool canNormalizeVerticalMerging_ = true;
};

class PieceTableInsertTableCellToTheLeft : public PieceTableInsertTableCellsBase {
 public:
  using PieceTableInsertTableCellsBase::PieceTableInsertTableCellsBase;

 protected:
  TableCell* InsertCell(TableCell* cell) override;
};

class PieceTableInsertTableCellToTheRight : public PieceTableInsertTableCellsBase {
 public:
  using PieceTableInsertTableCellsBase::PieceTableInsertTableCellsBase;

 protected:
  TableCell* InsertCell(TableCell* cell) override;
};

// The cell (and the cells continuing its vertical merge) goes with its paragraphs and the
// tables inside it; the grid is normalised so that the other rows keep their widths. A cell
// that is the only one of its row takes its row with it (the table, for its only row).
class PieceTableDeleteTableCellWithContentCommand
    : public PieceTableTableDocumentServerOwnerCommand {
 public:
  PieceTableDeleteTableCellWithContentCommand(wp::PieceTable* pieceTable,
                                              IInnerRichTextDocumentServerOwner* server,
                                              TableCell* deletedCell);

  TableCell* DeletedCell() const { return deletedCell_; }
  bool CanNormalizeCellVerticalMerging() const { return canNormalizeCellVerticalMerging_; }
  void SetCanNormalizeCellVerticalMerging(bool value) { canNormalizeCellVerticalMerging_ = value; }
  bool CollectVerticalSpanCells() const { return collectVerticalSpanCells_; }
  void SetCollectVerticalSpanCells(bool value) { collectVerticalSpanCells_ = value; }
  bool UseDeltaBetweenColumnsUpdate() const { return useDeltaBetweenColumnsUpdate_; }
  void SetUseDeltaBetweenColumnsUpdate(bool value) { useDeltaBetweenColumnsUpdate_ = value; }

 protected:
  void ExecuteCore() override;
  // The grid columns of the table before the deletion.
  virtual TableGridColumnList CreateWidthCalculator(Table* table);

 private:
  TableCell* deletedCell_;
  bool canNormalizeCellVerticalMerging_ = true;
  bool collectVerticalSpanCells_ = true;
  bool useDeltaBetweenColumnsUpdate_ = true;
};

// The same with the grid taken from widths measured before a larger edit (a column
// deletion) began; the widths must outlive the command.
class PieceTableDeleteTableCellWithContentKnownWidthsCommand
    : public PieceTableDeleteTableCellWithContentCommand {
 public:
  PieceTableDeleteTableCellWithContentKnownWidthsCommand(wp::PieceTable* pieceTable,
                                                         const TableWidthsContainer& container,
                                                         IInnerRichTextDocumentServerOwner* server,
                                                         TableCell* deletedCell);

 protected:
  TableGridColumnList CreateWidthCalculator(Table* table) override;

 private:
  const TableWidthsContainer& container_;
};

// The pattern cell (and the cells continuing its vertical merge) becomes `partsCount` cells
// of its width, the remainder of the width going to the first ones. The argument error for
// "partsCount" below 1, before anything changes.
class PieceTableSplitTableCellsHorizontally : public PieceTableTableDocumentServerOwnerCommand {
 public:
  PieceTableSplitTableCellsHorizontally(wp::PieceTable* pieceTable,
                                        IInnerRichTextDocumentServerOwner* server,
                                        TableCell* patternCell, int32_t partsCount,
                                        bool forceVisible);

 protected:
  void ExecuteCore() override;

 private:
  TableCell* patternCell_;
  int32_t partsCount_;
  bool forceVisible_;
};

}  // namespace qv::wp
