// Operations over a range of a story, split along one skeleton: a range inside one unit,
// or a range over several units handled as its first, inner and last unit. The paragraph
// deletion removes the runs and paragraphs of a range, merging the paragraphs it cuts;
// the section deletion hands it the range.
#pragma once

#include <cstdint>
#include <vector>

#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class SimpleDocumentModel;
class SimpleParagraph;
class SimplePieceTable;
class TableCell;
class TableCellNode;
class TableRow;

// Single use. Refers to its story without owning it.
class SelectionBasedOperation {
 public:
  explicit SelectionBasedOperation(SimplePieceTable* pieceTable) : pieceTable_(pieceTable) {}
  SelectionBasedOperation(const SelectionBasedOperation&) = delete;
  SelectionBasedOperation& operator=(const SelectionBasedOperation&) = delete;
  virtual ~SelectionBasedOperation() = default;

  SimplePieceTable* PieceTable() const { return pieceTable_; }
  SimpleDocumentModel* DocumentModel() const;
  bool BackspacePressed() const { return backspacePressed_; }
  void SetBackspacePressed(bool value) { backspacePressed_ = value; }

  // Inside one model update and one history transaction, with the runs split at both ends
  // of the range; false and nothing changed for a length below 1.
  bool Execute(int32_t startLogPosition, int32_t length, bool documentLastParagraphSelected);
  // On a range whose runs are split already: no update, transaction or split of its own.
  virtual bool ExecuteCore(RunInfo& info, bool documentLastParagraphSelected);

 protected:
  virtual void FinishOperation() {}
  virtual void PrepareOperation() {}
  virtual bool RangeEndsWithUnitMark(const RunInfo& info) const = 0;
  virtual bool RangeIsPartOfOneUnit(const RunInfo& info) const = 0;
  virtual void HandleUnitMarkRange(RunInfo& info, bool documentLastParagraphSelected) = 0;
  virtual void HandlePartOfUnit(RunInfo& info, bool allowMerge,
                                bool documentLastParagraphSelected) = 0;
  virtual bool HandleRangeInOneUnit(RunInfo& info, bool allowMerge,
                                    bool documentLastParagraphSelected);
  // First, inner, last; the deletions go from the end backwards.
  virtual void HandleRangeOverUnits(RunInfo& info, bool documentLastParagraphSelected);
  // How many units the inner step treats as whole.
  virtual int32_t HandleFirstUnit(RunInfo& info, bool documentLastParagraphSelected) = 0;
  // Whether the first (or last) unit is partial and needs its own step.
  virtual bool HandleInnerUnits(RunInfo& info, int32_t count,
                                bool documentLastParagraphSelected) = 0;
  virtual int32_t HandleLastUnit(RunInfo& info, bool documentLastParagraphSelected) = 0;

 private:
  SimplePieceTable* pieceTable_;
  bool backspacePressed_ = false;
};

// What the covered-row deletion needs to know of the deletion it serves.
class DeleteTablesOptions {
 public:
  DeleteTablesOptions(bool documentLastParagraphSelected, bool isDeletedSomeSections,
                      bool backspacePressed)
      : DocumentLastParagraphSelected(documentLastParagraphSelected),
        IsDeletedSomeSections(isDeletedSomeSections),
        BackspacePressed(backspacePressed) {}
  bool DocumentLastParagraphSelected;
  bool IsDeletedSomeSections;
  bool BackspacePressed;
};

// Removes runs and paragraphs; a deletion over several paragraphs merges the first
// paragraph with what is left of the last one. Marks that must stay are kept: the story's
// last mark, the last mark of a table cell (unless allowed), a mark in front of a table
// (unless the deletion runs over several paragraphs) and a mark whose paragraph has an
// unclosed field in front of a table. Tables the range covers lose their structure, rows it
// covers go as rows, and tables that end up next to each other are joined.
class DeleteParagraphOperation : public SelectionBasedOperation {
 public:
  using SelectionBasedOperation::SelectionBasedOperation;
  bool IsDeletedSomeSections() const { return isDeletedSomeSections_; }
  void SetIsDeletedSomeSections(bool value) { isDeletedSomeSections_ = value; }
  bool AllowedDeleteLastParagraphInTableCell() const {
    return allowedDeleteLastParagraphInTableCell_;
  }
  void SetAllowedDeleteLastParagraphInTableCell(bool value) {
    allowedDeleteLastParagraphInTableCell_ = value;
  }

 protected:
  // The full model's editing options; both on in a model without them.
  virtual bool MergeParagraphsContent() const;
  virtual bool MergeUseFirstParagraphStyle() const;

  bool RangeEndsWithUnitMark(const RunInfo& info) const override;
  bool RangeIsPartOfOneUnit(const RunInfo& info) const override;
  void HandleUnitMarkRange(RunInfo& info, bool documentLastParagraphSelected) override;
  void HandlePartOfUnit(RunInfo& info, bool allowMerge,
                        bool documentLastParagraphSelected) override;
  void HandleRangeOverUnits(RunInfo& info, bool documentLastParagraphSelected) override;
  int32_t HandleFirstUnit(RunInfo& info, bool documentLastParagraphSelected) override;
  bool HandleInnerUnits(RunInfo& info, int32_t count, bool documentLastParagraphSelected) override;
  int32_t HandleLastUnit(RunInfo& info, bool documentLastParagraphSelected) override;
  virtual void DeleteOverUnitsWithTables(RunInfo& info, bool documentLastParagraphSelected);
  virtual void DeleteOverUnitsKeepingCellEnds(RunInfo& info, bool documentLastParagraphSelected);
  // Last to first; the last paragraph of a cell keeps its mark unless that may go.
  virtual void DeleteParagraphsKeepingCellEnds(int32_t firstParagraphIndex, int32_t count);

  // True when the caller must merge the paragraph with the next one.
  bool DeleteRunsInParagraph(const RunInfo& info, bool allowMerge);
  void MergeWithNextParagraph(SimpleParagraph* paragraph);
  void DeleteWholeParagraphs(int32_t firstParagraphIndex, int32_t count);
  // Which numbering the merged paragraph keeps.
  void TransferNumberingOnMerge(SimpleParagraph* paragraph, bool useFirstParagraphStyle);

  // Tables (none in a story without them).
  bool IsMarkBeforeTable(const RunInfo& info) const;
  bool EndsAtCellEnd(const RunInfo& info) const;
  bool RangeTouchesTables(const RunInfo& info) const;
  void DeleteCoveredTableRows(const RunInfo& info, const DeleteTablesOptions& options);
  bool ShouldDeleteCoveredRows(const RunInfo& info, const DeleteTablesOptions& options) const;
  // Whole rows inside the range, inner tables' rows before the row that holds them, from
  // the end of the range to its start.
  std::vector<TableRow*> CollectCoveredRows(const RunInfo& info) const;
  bool IsRowCovered(const TableRow& row, const RunInfo& info) const;
  // The paragraphs from first to last are about to go: the tables before and after them
  // would meet.
  bool ShouldJoinTablesAround(int32_t firstParagraphIndex, int32_t lastParagraphIndex) const;
  void JoinTablesAt(int32_t paragraphIndex);

 private:
  void DeleteRuns(int32_t startRunIndex, int32_t count);
  SimpleParagraph* StartParagraph(const RunInfo& info) const;
  // The innermost cell holding the paragraph; null outside tables or in a simple story.
  TableCell* CellOf(int32_t paragraphIndex) const;
  TableCell* CellAtLevel(int32_t paragraphIndex, int32_t nestingLevel) const;
  void CollectCoveredRows(const TableCellNode& node, const RunInfo& info,
                          std::vector<TableRow*>& rows) const;

  bool allowedDeleteLastParagraphInTableCell_ = false;
  bool isDeletedSomeSections_ = false;
  bool isProcessContentCrossParentExecute_ = false;
};

// Deletes a range of the main story section by section: sections inside the range go whole
// (content and section object), a section whose mark goes is removed and its remaining
// content joins the following section. In any other story every range is one unit and goes
// straight to the paragraph deletion.
class DeleteSectionOperation : public SelectionBasedOperation {
 public:
  using SelectionBasedOperation::SelectionBasedOperation;
  bool IsDeletedSomeSections() const { return isDeletedSomeSections_; }
  void SetIsDeletedSomeSections(bool value) { isDeletedSomeSections_ = value; }

 protected:
  bool RangeEndsWithUnitMark(const RunInfo& info) const override;
  bool RangeIsPartOfOneUnit(const RunInfo& info) const override;
  void HandleUnitMarkRange(RunInfo& info, bool documentLastParagraphSelected) override;
  void HandlePartOfUnit(RunInfo& info, bool allowMerge,
                        bool documentLastParagraphSelected) override;
  void HandleRangeOverUnits(RunInfo& info, bool documentLastParagraphSelected) override;
  int32_t HandleFirstUnit(RunInfo& info, bool documentLastParagraphSelected) override;
  bool HandleInnerUnits(RunInfo& info, int32_t count, bool documentLastParagraphSelected) override;
  int32_t HandleLastUnit(RunInfo& info, bool documentLastParagraphSelected) override;
  virtual void DeleteWholeSections(int32_t firstSectionIndex, int32_t count);
  // Each section from `from` up to (not including) `to` loses all its paragraphs.
  virtual void DeleteSectionsContent(int32_t from, int32_t to);

 private:
  bool IsMainStory() const;
  int32_t SectionOf(int32_t paragraphIndex) const;
  int32_t SectionFirstRun(int32_t sectionIndex) const;
  int32_t SectionLastRun(int32_t sectionIndex) const;

  bool isDeletedSomeSections_ = false;
};

}  // namespace qv::wp
