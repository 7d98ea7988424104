// The table cell commands: inserting a cell left or right of a cell or with the cells below
// shifted down, deleting cells with their content or with the cells below shifted up,
// merging cells horizontally and vertically, and splitting a cell into columns or rows.
// Content moves between cells through an intermediate document (copied out of one cell,
// deleted there, inserted at the end of the other), never run by run. Each command runs in
// the history transaction of the story's command, so one user action is one undo step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/editing/selection.h"
#include "wordprocessor/model/editing/table_commands.h"
#include "wordprocessor/model/tables/table_grid.h"

namespace qv::wp {

class DocumentModel;
class IInnerRichTextDocumentServerOwner;
class NormalizeTableGridHelperBase;
class RunInfo;
class SelectedCellsCollection;
class Table;
class TableCell;
class TableRow;
class WidthUnit;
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

// A new empty cell at the pattern cell's place: every cell below it takes the content and
// look of the cell above, and a table whose last row has a cell there grows by one row so
// that the last cell's content moves down too.
class PieceTableInsertTableCellWithShiftToTheDownCommand
    : public PieceTableTableDocumentServerOwnerCommand {
 public:
  PieceTableInsertTableCellWithShiftToTheDownCommand(wp::PieceTable* pieceTable,
                                                     IInnerRichTextDocumentServerOwner* server,
                                                     TableCell* patternCell, bool forceVisible);

 protected:
  void ExecuteCore() override;
  // `count` cells after the row's last cell, each of the given preferred width.
  virtual void AppendCellsToRow(TableCell* lastCell, int32_t count,
                                const WidthUnit& preferredWidth);
  virtual void ClearPatternCell();

 private:
  TableCell* patternCell_;
  bool forceVisible_;
};

// Moves the content of a second cell to the end of the receiving cell, through an
// intermediate document that the command owns until it is freed.
class PieceTableMergeTableCellsCommandBase : public PieceTableTableBaseCommand {
 public:
  PieceTableMergeTableCellsCommandBase(wp::PieceTable* pieceTable, TableCell* cell);
  ~PieceTableMergeTableCellsCommandBase() override;

  TableCell* Cell() const { return cell_; }
  bool NeedDeleteNextTableCell() const { return needDeleteNextTableCell_; }
  void SetNeedDeleteNextTableCell(bool value) { needDeleteNextTableCell_ = value; }
  bool SuppressNormalizeTableRows() const { return suppressNormalizeTableRows_; }
  void SetSuppressNormalizeTableRows(bool value) { suppressNormalizeTableRows_ = value; }
  // A caller merging many cells normalises the column spans once after the last one.
  bool SuppressNormalizeColumnSpans() const { return suppressNormalizeColumnSpans_; }
  void SetSuppressNormalizeColumnSpans(bool value) { suppressNormalizeColumnSpans_ = value; }

 protected:
  void ExecuteCore() override;
  virtual TableCell* GetNextCell() = 0;
  virtual void MergeCellProperties(TableCell* nextCell) = 0;
  // From the start of the cell's first paragraph to its last mark, included.
  virtual SelectionRange GetCellContentRange(const TableCell& cell) const;
  // One paragraph holding only its mark.
  virtual bool IsCellEmpty(const TableCell& cell) const;
  // Gives the cell the next cell's content where it stands, when it can (by default never):
  // then nothing is copied, removed or inserted.
  virtual bool TakeNextCellContentInPlace(TableCell* /*nextCell*/) { return false; }
  virtual void CopyRangeToIntermediateModel(const SelectionRange& range);
  virtual void RemoveNextCellContent(TableCell* nextCell, const SelectionRange& range);
  virtual void InsertIntermediateModel();
  virtual void DeleteEmptyParagraph(bool cellEmpty, bool nextCellEmpty);
  // The paragraph as one character at its start, a cell's last paragraph included.
  void DeleteParagraph(int32_t paragraphIndex);

 private:
  TableCell* cell_;
  bool needDeleteNextTableCell_ = false;
  bool suppressNormalizeTableRows_ = false;
  bool suppressNormalizeColumnSpans_ = false;
  std::unique_ptr<wp::DocumentModel> copyDocumentModel_;
};

// The cell and its right neighbour become one cell over both cells' columns.
class PieceTableMergeTwoTableCellsHorizontallyCommand
    : public PieceTableMergeTableCellsCommandBase {
 public:
  PieceTableMergeTwoTableCellsHorizontallyCommand(wp::PieceTable* pieceTable, TableCell* cell);

 protected:
  TableCell* GetNextCell() override;
  void MergeCellProperties(TableCell* nextCell) override;
  // A neighbour whose paragraphs follow the cell's in the story, with no table inside:
  // the neighbour leaves the row and the cell's range grows over its paragraphs.
  bool TakeNextCellContentInPlace(TableCell* nextCell) override;
};

// The cell restarts a vertical merge that the cell below it continues.
class PieceTableMergeTwoTableCellsVerticallyCommand : public PieceTableMergeTableCellsCommandBase {
 public:
  using PieceTableMergeTableCellsCommandBase::PieceTableMergeTableCellsCommandBase;

 protected:
  TableCell* GetNextCell() override;
  void MergeCellProperties(TableCell* nextCell) override;
  // A cell below whose paragraphs follow the cell's in the story (the rows hold no other
  // cells between them), with no table inside: a new paragraph takes its last paragraph's
  // text, the paragraphs up to it become the cell's and the cell below keeps the emptied
  // last one, as after its content was deleted.
  bool TakeNextCellContentInPlace(TableCell* nextCell) override;
};

// One step of a shift down: the cell takes the content and look of the cell above it and
// loses its own content.
class PieceTableInsertTableCellWithShiftToTheDownCoreCommand
    : public PieceTableMergeTableCellsCommandBase {
 public:
  using PieceTableMergeTableCellsCommandBase::PieceTableMergeTableCellsCommandBase;

 protected:
  TableCell* GetNextCell() override;
  void MergeCellProperties(TableCell* nextCell) override;
  void RemoveNextCellContent(TableCell* nextCell, const SelectionRange& range) override;
  void DeleteEmptyParagraph(bool cellEmpty, bool nextCellEmpty) override;
};

// One step of a shift up: the cell takes the content of the cell below it and loses its
// own, which it noted when it was created; in the last row it is only emptied.
class PieceTableDeleteOneTableCellWithShiftToTheUpCommand
    : public PieceTableMergeTwoTableCellsVerticallyCommand {
 public:
  PieceTableDeleteOneTableCellWithShiftToTheUpCommand(wp::PieceTable* pieceTable, TableCell* cell);
  ~PieceTableDeleteOneTableCellWithShiftToTheUpCommand() override;

 protected:
  // In the last row only the own content goes, in the command's transaction alone.
  void ExecuteCore() override;
  void MergeCellProperties(TableCell* /*nextCell*/) override {}
  bool TakeNextCellContentInPlace(TableCell* /*nextCell*/) override { return false; }
  void DeleteEmptyParagraph(bool cellEmpty, bool nextCellEmpty) override;
  virtual void DeleteOwnContent();

 private:
  std::unique_ptr<RunInfo> runInfo_;
};

// The cell and the cells to its right over `count` grid columns become one cell.
class PieceTableMergeTableCellsHorizontallyCommand : public PieceTableTableBaseCommand {
 public:
  PieceTableMergeTableCellsHorizontallyCommand(wp::PieceTable* pieceTable, TableCell* cell,
                                               int32_t count);
  // A caller merging many rows normalises the column spans once after the last one.
  void SetSuppressNormalizeColumnSpans(bool value) { suppressNormalizeColumnSpans_ = value; }

 protected:
  void ExecuteCore() override;
  // The index of the cell that reaches the count (or of the row's last cell).
  virtual int32_t FindLastMergedCellIndex(const TableRow& row, int32_t index, int32_t count) const;

 private:
  TableCell* cell_;
  int32_t count_;
  bool suppressNormalizeColumnSpans_ = false;
};

// The cell and the cells below it over `count` rows become one vertical merge; rows left
// with continuing cells only are folded.
class PieceTableMergeTableCellsVerticallyCommand : public PieceTableTableBaseCommand {
 public:
  PieceTableMergeTableCellsVerticallyCommand(wp::PieceTable* pieceTable, TableCell* cell,
                                             int32_t count);

 protected:
  void ExecuteCore() override;

 private:
  int32_t count_;
  TableCell* cell_;
};

// Each selected cell, row by row from the last, with every cell below it moving up by one.
class PieceTableDeleteTableCellsWithShiftToTheUpCommand : public PieceTableTableBaseCommand {
 public:
  PieceTableDeleteTableCellsWithShiftToTheUpCommand(wp::PieceTable* pieceTable,
                                                    SelectedCellsCollection* selectedCells);

 protected:
  void ExecuteCore() override;

 private:
  SelectedCellsCollection* selectedCells_;
};

// The cells of the cell's grid column from its row down each take the content of the cell
// below; the last is emptied.
class PieceTableDeleteTableCellWithShiftToTheUpCoreCommand : public PieceTableTableBaseCommand {
 public:
  PieceTableDeleteTableCellWithShiftToTheUpCoreCommand(wp::PieceTable* pieceTable, TableCell* cell);

 protected:
  // In the command's transaction alone.
  void ExecuteCore() override;

 private:
  TableCell* cell_;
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

// The `columnsCount` cells from the pattern cell on become `partsCount` rows: a vertical
// merge they start is cut into that many merges, else the row becomes that many rows with
// the other cells merged over them. The argument error for "partsCount" below 1, or, when
// merges are cut, for a count that does not divide every merge's number of rows, before
// anything changes.
class PieceTableSplitTableCellsVertically : public PieceTableTableBaseCommand {
 public:
  PieceTableSplitTableCellsVertically(wp::PieceTable* pieceTable, TableCell* patternCell,
                                      int32_t partsCount, int32_t columnsCount, bool forceVisible);

 protected:
  void ExecuteCore() override;
  virtual void SplitRow(TableRow* row);
  virtual void SplitMergedCells(const std::vector<TableCell*>& cells);
  virtual int32_t GetLastSplitCellIndex() const;
  virtual void SplitMergedCell(TableCell* cell);

 private:
  TableCell* patternCell_;
  int32_t partsCount_;
  int32_t columnsCount_;
  bool forceVisible_;
};

}  // namespace qv::wp
