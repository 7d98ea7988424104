// Copying a range of a source story into a target story through a copy manager: the
// section copy splits the range by sections (on the main story), copies its fields and
// bookmarks and finishes the target; the paragraph copy splits by paragraphs and copies
// runs and paragraph marks, after which the table helper rebuilds the tables. Both run on
// the source story, which ends up exactly as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/editing/selection_based_operations.h"

namespace qv::wp {

class BookmarkBase;
class CopyBookmarksOperation;
class CopyFieldsOperation;
class PieceTable;
class DocumentModelCopyManager;
class Section;
class SimpleParagraph;

// Takes back what obtaining the range did to the source (its run splits), leaving no
// undo step there, also when the source's history is switched off: the source's layout is
// suspended meanwhile, and a history without an undo record gives way to one for the
// duration.
class CopySourceProtection {
 public:
  CopySourceProtection() = default;
  CopySourceProtection(const CopySourceProtection&) = delete;
  CopySourceProtection& operator=(const CopySourceProtection&) = delete;
  // Restores the source when Finish did not run (a copy that raised).
  ~CopySourceProtection();

  bool Active() const { return active_; }
  void Prepare(SimplePieceTable* sourcePieceTable);
  void Finish();

 private:
  SimplePieceTable* sourcePieceTable_ = nullptr;
  bool active_ = false;
  int32_t transactionItemCountBeforeExecute_ = 0;
  bool historyDisabled_ = false;
  bool historyWasEmpty_ = false;
  bool undoChanged_ = false;
  DocumentCapability oldUndoValue_ = DocumentCapability::Default;
};

// Single use; its story is the copy manager's source story.
class CopyParagraphOperation : public SelectionBasedOperation {
 public:
  explicit CopyParagraphOperation(DocumentModelCopyManager* copyManager);

  DocumentModelCopyManager* CopyManager() const { return copyManager_; }
  SimplePieceTable* SourcePieceTable() const;
  SimplePieceTable* TargetPieceTable() const;
  SimpleDocumentModel* SourceModel() const;
  SimpleDocumentModel* TargetModel() const;
  DocumentModelPosition& TargetPosition() const;
  // The content is merged into a table cell of the target: the target paragraph is broken
  // first and the surplus paragraph mark removed at the end.
  bool IsMergingTableCell() const { return isMergingTableCell_; }
  void SetIsMergingTableCell(bool value) { isMergingTableCell_ = value; }

  // Inside one history transaction of the target.
  bool ExecuteCore(RunInfo& info, bool documentLastParagraphSelected) override;

 protected:
  void PrepareOperation() override { protection_.Prepare(SourcePieceTable()); }
  void FinishOperation() override { protection_.Finish(); }
  bool RangeEndsWithUnitMark(const RunInfo& info) const override;
  bool RangeIsPartOfOneUnit(const RunInfo& info) const override;
  void HandleUnitMarkRange(RunInfo& info, bool documentLastParagraphSelected) override;
  void HandlePartOfUnit(RunInfo& info, bool allowMerge,
                        bool documentLastParagraphSelected) override;
  int32_t HandleFirstUnit(RunInfo& info, bool documentLastParagraphSelected) override;
  bool HandleInnerUnits(RunInfo& info, int32_t count, bool documentLastParagraphSelected) override;
  int32_t HandleLastUnit(RunInfo& info, bool documentLastParagraphSelected) override;

  // The paragraph from `firstRunIndex` on, with its mark.
  void CopyParagraphFrom(int32_t firstRunIndex, SimpleParagraph* paragraph);
  // Every run a copy of its own (no merging with the run copied before).
  void CopyRuns(int32_t firstRunIndex, int32_t lastRunIndex);
  void CopyWholeParagraphs(int32_t firstParagraphIndex, int32_t lastParagraphIndex);
  bool NeedsParagraphBeforeTable(const RunInfo& info) const;
  void InsertParagraphBeforeTable();
  void InsertSpaceForParagraph();
  void DeleteTargetParagraphMark();

 private:
  // The source paragraph's own numbering onto the target paragraph at the target position,
  // when it has one and numbering is copied always.
  void CopyOwnNumbering(SimpleParagraph* sourceParagraph);

  DocumentModelCopyManager* copyManager_;
  bool isMergingTableCell_ = false;
  CopySourceProtection protection_;
};

// Single use; its story is the copy manager's source story. Callers set the options, then
// run Execute over a range of the source.
class CopySectionOperation : public SelectionBasedOperation {
 public:
  explicit CopySectionOperation(DocumentModelCopyManager* copyManager);
  ~CopySectionOperation() override;

  DocumentModelCopyManager* CopyManager() const { return copyManager_; }
  SimplePieceTable* SourcePieceTable() const;
  SimplePieceTable* TargetPieceTable() const;
  SimpleDocumentModel* SourceModel() const;
  SimpleDocumentModel* TargetModel() const;
  DocumentModelPosition& TargetPosition() const;

  bool ShouldCopyBookmarks() const { return shouldCopyBookmarks_; }
  void SetShouldCopyBookmarks(bool value) { shouldCopyBookmarks_ = value; }
  bool FixLastParagraph() const { return fixLastParagraph_; }
  void SetFixLastParagraph(bool value) { fixLastParagraph_ = value; }
  bool IsMergingTableCell() const { return isMergingTableCell_; }
  void SetIsMergingTableCell(bool value) { isMergingTableCell_ = value; }
  // A range that is exactly a field's whole result goes as plain result text.
  bool AllowCopyWholeFieldResult() const { return allowCopyWholeFieldResult_; }
  void SetAllowCopyWholeFieldResult(bool value) { allowCopyWholeFieldResult_ = value; }
  bool SuppressFieldsUpdate() const { return suppressFieldsUpdate_; }
  void SetSuppressFieldsUpdate(bool value) { suppressFieldsUpdate_ = value; }
  bool ShouldSuppressCopySectionProperties() const { return suppressCopySectionProperties_; }
  void SetSuppressCopySectionProperties(bool value) { suppressCopySectionProperties_ = value; }
  bool SuppressJoinTables() const { return suppressJoinTables_; }
  void SetSuppressJoinTables(bool value) { suppressJoinTables_ = value; }
  bool RemoveLeadingPageBreak() const { return removeLeadingPageBreak_; }
  void SetRemoveLeadingPageBreak(bool value) { removeLeadingPageBreak_ = value; }
  wp::UpdateFieldOperationType UpdateFieldOperationType() const {
    return updateFieldOperationType_;
  }
  void SetUpdateFieldOperationType(wp::UpdateFieldOperationType value) {
    updateFieldOperationType_ = value;
  }

  // Copies the range to the manager's target position: its content, then its fields and,
  // when ShouldCopyBookmarks, its bookmarks; without bookmarks the field copy waits for
  // AfterBookmarkCopied.
  bool ExecuteCore(RunInfo& info, bool documentLastParagraphSelected) override;
  // Finishes one field copy: marked fields keep only their result, the others are updated.
  void AfterBookmarkCopied(CopyFieldsOperation& operation);
  // Finishes every waiting field copy in the order they were made.
  void AfterBookmarkCopied();
  virtual std::unique_ptr<CopyBookmarksOperation> CreateBookmarksOperation();

 protected:
  void PrepareOperation() override { protection_.Prepare(SourcePieceTable()); }
  void FinishOperation() override { protection_.Finish(); }
  bool RangeEndsWithUnitMark(const RunInfo& info) const override;
  bool RangeIsPartOfOneUnit(const RunInfo& info) const override;
  bool HandleRangeInOneUnit(RunInfo& info, bool allowMerge,
                            bool documentLastParagraphSelected) override;
  void HandleUnitMarkRange(RunInfo& info, bool documentLastParagraphSelected) override;
  void HandlePartOfUnit(RunInfo& info, bool allowMerge,
                        bool documentLastParagraphSelected) override;
  int32_t HandleFirstUnit(RunInfo& info, bool documentLastParagraphSelected) override;
  bool HandleInnerUnits(RunInfo& info, int32_t count, bool documentLastParagraphSelected) override;
  int32_t HandleLastUnit(RunInfo& info, bool documentLastParagraphSelected) override;

  // The target's last section takes the source's last section properties, headers and
  // footers when the copy reaches the source's end, lands in the target's last section and
  // that section is empty (or the target is a model for export); false otherwise.
  bool ReplaceLastSectionProperties(const RunInfo& info, bool documentLastParagraphSelected);
  void CopyWholeSections(int32_t firstSectionIndex, int32_t count);
  void JoinCopiedTables(const RunInfo& info);

 private:
  bool IsMainStory() const;
  Section* SourceSection(int32_t index) const;
  int32_t SectionIndexOfParagraph(int32_t paragraphIndex) const;
  // The range from `start` up to the last character before the log position `endExclusive`;
  // null when empty.
  std::unique_ptr<RunInfo> RangeBefore(const DocumentModelPosition& start,
                                       int32_t endExclusive) const;
  // With the target's variables answered from the source and both models in a batch.
  bool ExecuteSkeleton(RunInfo& info, bool documentLastParagraphSelected);
  // The content (sections, paragraphs, tables), then its fields and bookmarks.
  bool CopyRangeWithFields(RunInfo& info, bool documentLastParagraphSelected);

  DocumentModelCopyManager* copyManager_;
  bool shouldCopyBookmarks_ = true;
  bool fixLastParagraph_ = false;
  bool isMergingTableCell_ = false;
  bool allowCopyWholeFieldResult_ = false;
  bool suppressFieldsUpdate_ = false;
  bool suppressCopySectionProperties_ = false;
  bool suppressJoinTables_ = false;
  bool removeLeadingPageBreak_ = false;
  wp::UpdateFieldOperationType updateFieldOperationType_ = wp::UpdateFieldOperationType::Copy;
  std::vector<std::unique_ptr<CopyFieldsOperation>> unfinishedFieldCopies_;
  CopySourceProtection protection_;
};

// Copies one kind of interval (bookmarks, range permissions) lying wholly inside a source
// range into the target, shifted by where the range's copy began.
class BookmarkCopyOperationBase {
 public:
  virtual ~BookmarkCopyOperationBase() = default;

  // The intervals lying entirely inside [start, start + length) of the source.
  virtual std::vector<BookmarkBase*> GetEntireBookmarks(PieceTable* sourcePieceTable, int32_t start,
                                                        int32_t length) = 0;
  // A copy of `interval` at `start` of the target; `offset` is what the copy's positions
  // differ from the source's.
  virtual void InsertBookmark(PieceTable* targetPieceTable, int32_t start, int32_t offset,
                              BookmarkBase* interval, int32_t length) = 0;
};

// A copied bookmark keeps its name; the target refuses a name it does not accept with its
// bookmark-name error.
class BookmarkCopyOperation : public BookmarkCopyOperationBase {
 public:
  bool ForceUpdateInterval() const { return forceUpdateInterval_; }
  void SetForceUpdateInterval(bool value) { forceUpdateInterval_ = value; }

  std::vector<BookmarkBase*> GetEntireBookmarks(PieceTable* sourcePieceTable, int32_t start,
                                                int32_t length) override;
  void InsertBookmark(PieceTable* targetPieceTable, int32_t start, int32_t offset,
                      BookmarkBase* interval, int32_t length) override;

 private:
  bool forceUpdateInterval_ = false;
};

// Range permissions leave a protected document only for a model for export or an
// intermediate model.
class RangePermissionCopyOperation : public BookmarkCopyOperationBase {
 public:
  explicit RangePermissionCopyOperation(SimpleDocumentModel* sourceModel)
      : sourceModel_(sourceModel) {}

  std::vector<BookmarkBase*> GetEntireBookmarks(PieceTable* sourcePieceTable, int32_t start,
                                                int32_t length) override;
  void InsertBookmark(PieceTable* targetPieceTable, int32_t start, int32_t offset,
                      BookmarkBase* interval, int32_t length) override;

 private:
  SimpleDocumentModel* sourceModel_;
};

// Copies the bookmarks and range permissions lying wholly inside a source range to where
// that range's copy began in the target (permissions only where bookmarks are allowed).
class CopyBookmarksOperation : public CopySectionOperation {
 public:
  using CopySectionOperation::CopySectionOperation;

  // Set before Execute: where the range's copy began in the target.
  const DocumentModelPosition& TargetBookmarksPosition() const { return targetBookmarksPosition_; }
  void SetTargetBookmarksPosition(const DocumentModelPosition& value) {
    targetBookmarksPosition_ = value;
  }

  bool ExecuteCore(RunInfo& info, bool documentLastParagraphSelected) override;
  void CopyIntervals(const RunInfo& info, const DocumentModelPosition& targetPosition);
  // Inside batches of both models, closed also on failure.
  void CopyBookmarksToTargetModel(const RunInfo& info, const DocumentModelPosition& targetPosition);

 private:
  void CopyIntervals(BookmarkCopyOperationBase& operation, const RunInfo& info,
                     const DocumentModelPosition& targetPosition);

  DocumentModelPosition targetBookmarksPosition_;
};

}  // namespace qv::wp
