// Operations over a range of a story, split along one skeleton: a range inside one unit,
// or a range over several units handled as its first, inner and last unit. The paragraph
// deletion removes the runs and paragraphs of a range, merging the paragraphs it cuts;
// the section deletion hands it the range.
#pragma once

#include <cstdint>

#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class SimpleDocumentModel;
class SimpleParagraph;
class SimplePieceTable;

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

// Removes runs and paragraphs; a deletion over several paragraphs merges the first
// paragraph with what is left of the last one. A paragraph's mark stays when the range
// ends at the story's last mark.
class DeleteParagraphOperation : public SelectionBasedOperation {
 public:
  using SelectionBasedOperation::SelectionBasedOperation;
  bool IsDeletedSomeSections() const { return isDeletedSomeSections_; }
  void SetIsDeletedSomeSections(bool value) { isDeletedSomeSections_ = value; }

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

  // True when the caller must merge the paragraph with the next one.
  bool DeleteRunsInParagraph(const RunInfo& info, bool allowMerge);
  void MergeWithNextParagraph(SimpleParagraph* paragraph);
  void DeleteWholeParagraphs(int32_t firstParagraphIndex, int32_t count);
  // Which numbering the merged paragraph keeps.
  void TransferNumberingOnMerge(SimpleParagraph* paragraph, bool useFirstParagraphStyle);

 private:
  void DeleteRuns(int32_t startRunIndex, int32_t count);
  SimpleParagraph* StartParagraph(const RunInfo& info) const;

  bool isDeletedSomeSections_ = false;
  bool isProcessContentCrossParentExecute_ = false;
};

// Hands the range to the paragraph deletion; every range counts as one unit.
class DeleteSectionOperation : public SelectionBasedOperation {
 public:
  using SelectionBasedOperation::SelectionBasedOperation;
  bool IsDeletedSomeSections() const { return isDeletedSomeSections_; }

 protected:
  bool RangeEndsWithUnitMark(const RunInfo&) const override { return false; }
  bool RangeIsPartOfOneUnit(const RunInfo&) const override { return true; }
  void HandleUnitMarkRange(RunInfo& info, bool documentLastParagraphSelected) override;
  void HandlePartOfUnit(RunInfo& info, bool allowMerge,
                        bool documentLastParagraphSelected) override;
  int32_t HandleFirstUnit(RunInfo&, bool) override { return 0; }
  bool HandleInnerUnits(RunInfo&, int32_t, bool) override { return false; }
  int32_t HandleLastUnit(RunInfo&, bool) override { return 0; }

 private:
  bool isDeletedSomeSections_ = false;
};

}  // namespace qv::wp
