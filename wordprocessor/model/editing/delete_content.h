// Deleting a range of a story's content, as every delete of the story runs it: fields
// wholly inside the range go with it, the marks and hidden parts of fields the range only
// touches are spared (deleting partly, every run goes and so does every field that loses a
// mark), and a range that is exactly a field's shown result takes the whole field unless the
// field is to stay.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class Bookmark;
class Field;
class RangePermission;
class SelectionBasedOperation;
class SimpleDocumentModel;
class SimplePieceTable;

// Single use. Refers to its story without owning it.
class CustomDeleteContentOperation {
 public:
  explicit CustomDeleteContentOperation(SimplePieceTable* pieceTable) : pieceTable_(pieceTable) {}
  CustomDeleteContentOperation(const CustomDeleteContentOperation&) = delete;
  CustomDeleteContentOperation& operator=(const CustomDeleteContentOperation&) = delete;
  virtual ~CustomDeleteContentOperation() = default;

  SimplePieceTable* PieceTable() const { return pieceTable_; }
  SimpleDocumentModel* DocumentModel() const;

  bool AllowPartiallyDeletingField = false;
  bool BackspacePressed = false;
  bool ForceRemoveInnerFields = false;
  bool LeaveFieldIfResultIsRemoved = false;

  // True when a section break went with the range.
  virtual bool Execute(int32_t startLogPosition, int32_t length,
                       bool documentLastParagraphSelected) = 0;

 private:
  SimplePieceTable* pieceTable_;
};

class DeleteContentOperationBase : public CustomDeleteContentOperation {
 public:
  using CustomDeleteContentOperation::CustomDeleteContentOperation;

  // In one history transaction, with the runs split at both ends; false for a length
  // below 1. The story's last paragraph mark always stays: a range reaching it ends before.
  bool Execute(int32_t startLogPosition, int32_t length,
               bool documentLastParagraphSelected) override;
  // Whether a section break went so far.
  bool DeletingResult() const { return deletingResult_; }

 protected:
  virtual void FinishDeletion() {}
  virtual void PrepareDeletion(RunInfo& /*info*/) {}
  virtual std::unique_ptr<SelectionBasedOperation> CreateSectionOperation() = 0;
  virtual void DeleteBetween(const DocumentModelPosition& start, const DocumentModelPosition& end,
                             bool documentLastParagraphSelected);
  virtual void DeleteRange(int32_t startLogPosition, int32_t length,
                           bool documentLastParagraphSelected);
  virtual void DeleteContentCore(RunInfo& info, bool documentLastParagraphSelected) = 0;

  bool deletingResult_ = false;
};

class SimpleDeleteContentOperation : public DeleteContentOperationBase {
 public:
  using DeleteContentOperationBase::DeleteContentOperationBase;
};

class DeleteContentOperation : public SimpleDeleteContentOperation {
 public:
  using SimpleDeleteContentOperation::SimpleDeleteContentOperation;
  // Fields get no special treatment.
  bool SuppressFieldDelete = false;

 protected:
  std::unique_ptr<SelectionBasedOperation> CreateSectionOperation() override;
  void PrepareDeletion(RunInfo& info) override { DeleteBookmarksAndPermissions(info); }
  void DeleteContentCore(RunInfo& info, bool documentLastParagraphSelected) override;
  // Last to first, the bookmarks and then the range permissions that lie inside the range
  // (a story without them has none).
  virtual void DeleteBookmarksAndPermissions(const RunInfo& info);
  // `end` is the position just after the range. A bookmark that can expand goes when it
  // lies within the range, edges included; any other only when strictly inside.
  virtual bool ShouldDeleteBookmark(int32_t start, int32_t end, const Bookmark& bookmark) const;
  virtual bool ShouldDeleteRangePermission(int32_t start, int32_t end,
                                           const RangePermission& permission) const;
  // True when it did the whole deletion itself; a section break that went with it counts in
  // the result.
  virtual bool DeleteWithFields(RunInfo& info, bool documentLastParagraphSelected);
};

// For ranges that touch fields.
class DeleteContentWithFieldsOperation : public DeleteContentOperationBase {
 public:
  using DeleteContentOperationBase::DeleteContentOperationBase;

  void RemoveFieldsInRange(const RunInfo& info);
  // From the last field to the first. Deleting partly, every field with a mark in the range.
  std::vector<Field*> CollectFieldsToRemove(const RunInfo& info) const;
  bool IsFieldInsideRange(const RunInfo& info, const Field& field) const;
  // Its code start, code end or result end mark lies in the range.
  bool HasMarkInRange(const RunInfo& info, const Field& field) const;
  bool IsParentFieldInsideRange(const Field& field, const RunInfo& info) const;
  // The parent's part that it does not show holds the field.
  bool IsFieldInHiddenPartOfParent(const Field& field) const;
  // A field's marks, a field hidden by its parent, or the part of a field it does not show.
  bool IsProtectedFieldRun(int32_t runIndex) const;
  // The fields in the range go, then the runs outside protected ones.
  void DeleteContentCore(RunInfo& info, bool documentLastParagraphSelected) override;

 protected:
  std::unique_ptr<SelectionBasedOperation> CreateSectionOperation() override;
  // From the end towards the start, block by block between protected runs.
  virtual void DeleteRunsSparingFields(const DocumentModelPosition& start,
                                       const DocumentModelPosition& end,
                                       bool documentLastParagraphSelected);
};

}  // namespace qv::wp
