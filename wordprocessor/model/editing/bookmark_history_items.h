// The undo steps of a story's marks: a bookmark inserted or deleted, and a range of a
// permission grant applied, removed or deleted. Each item keeps what it took out of the
// story while it is undone (or done), so every mark is freed exactly once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/story/simple_document_model.h"

namespace qv::wp {

class Bookmark;
class BookmarkBase;
class BookmarkBaseCollection;
class DocumentModel;
class PieceTable;
class RangePermission;
class RunInfo;

// An item of a full story and its full model.
class BookmarkBaseHistoryItem : public RichTextHistoryItem {
 public:
  explicit BookmarkBaseHistoryItem(wp::PieceTable* pieceTable);

  wp::PieceTable* PieceTable() const;
  wp::DocumentModel* DocumentModel() const;

 protected:
  // Redraw, secondary layout and content changed over the runs (-1 and -1 for none).
  void ApplyPermissionChanges(int32_t startRunIndex, int32_t endRunIndex);
  void ApplyPermissionChanges(const RunInfo* interval);
};

// The interval at DeletedBookmarkIndex leaves its collection (kept, not freed) and comes
// back there on undo.
class DeleteBookmarkBaseHistoryItem : public BookmarkBaseHistoryItem {
 public:
  DeleteBookmarkBaseHistoryItem(wp::PieceTable* pieceTable, int32_t index);
  ~DeleteBookmarkBaseHistoryItem() override;

  int32_t DeletedBookmarkIndex = -1;
  // Set while the interval is deleted.
  BookmarkBase* DeletedBookmark() const { return deletedBookmark_.get(); }

 protected:
  // The collection the interval is deleted from.
  virtual BookmarkBaseCollection& GetIntervals() const = 0;
  void UndoCore() override;
  void RedoCore() override;

 private:
  std::unique_ptr<BookmarkBase> deletedBookmark_;
};

// Works on the story's bookmarks.
class DeleteBookmarkHistoryItem : public DeleteBookmarkBaseHistoryItem {
 public:
  using DeleteBookmarkBaseHistoryItem::DeleteBookmarkBaseHistoryItem;
  int32_t BookmarkIndex() const { return DeletedBookmarkIndex; }

 protected:
  BookmarkBaseCollection& GetIntervals() const override;
};

// A stretch from Position of Length characters; both ends are clamped to the story's end.
class InsertDocumentIntervalHistoryItem : public BookmarkBaseHistoryItem {
 public:
  using BookmarkBaseHistoryItem::BookmarkBaseHistoryItem;
  ~InsertDocumentIntervalHistoryItem() override;

  int32_t Length = 0;
  int32_t Position = 0;
  // Where the collection put the interval (-1 before the first execution); for permission
  // ranges the index of the permission info.
  int32_t IndexToInsert = -1;

 protected:
  int32_t ClampedStart() const;
  int32_t ClampedEnd() const;
  // For the permission items: copies of the ranges of the grant at IndexToInsert as they
  // stand before a change, and the grant set back to exactly those ranges.
  void KeepGrant();
  void RestoreGrant();

 private:
  std::vector<std::unique_ptr<RangePermission>> keptGrant_;
};

// The first execution makes the interval (the item owns it); redo adds it to its
// collection, undo takes it out again without freeing it.
class InsertBookmarkBaseHistoryItem : public InsertDocumentIntervalHistoryItem {
 public:
  using InsertDocumentIntervalHistoryItem::InsertDocumentIntervalHistoryItem;
  ~InsertBookmarkBaseHistoryItem() override;

  BookmarkBase* GetInterval() const { return bookmark_; }
  bool OwnsBookmark() const { return ownedBookmark_ != nullptr; }

  void Execute() override;

 protected:
  virtual void CreateInterval();
  virtual std::unique_ptr<BookmarkBase> CreateIntervalObject(int32_t start, int32_t end) = 0;
  virtual BookmarkBaseCollection& GetIntervals() const = 0;
  void UndoCore() override;
  void RedoCore() override;

 private:
  BookmarkBase* bookmark_ = nullptr;
  std::unique_ptr<BookmarkBase> ownedBookmark_;
};

// A named bookmark; an empty one does not expand where text is typed.
class InsertBookmarkHistoryItem : public InsertBookmarkBaseHistoryItem {
 public:
  using InsertBookmarkBaseHistoryItem::InsertBookmarkBaseHistoryItem;

  String BookmarkName;
  bool ForceUpdateInterval = false;
  Bookmark* GetBookmark() const;

 protected:
  std::unique_ptr<BookmarkBase> CreateIntervalObject(int32_t start, int32_t end) override;
  BookmarkBaseCollection& GetIntervals() const override;
};

// Redo merges the stretch into the grant of the info at IndexToInsert; undo gives the grant
// back the ranges it had before (cutting the stretch out would also cut away what the grant
// held there already). The runs of the grant's first range are redrawn.
class InsertRangePermissionHistoryItem : public InsertDocumentIntervalHistoryItem {
 public:
  using InsertDocumentIntervalHistoryItem::InsertDocumentIntervalHistoryItem;

 protected:
  void UndoCore() override;
  void RedoCore() override;
};

// The reverse: redo cuts the stretch out of the grant, undo gives the grant back the ranges
// it had before (merging the stretch in again would also grant what it never held).
class RemoveRangePermissionHistoryItem : public InsertDocumentIntervalHistoryItem {
 public:
  using InsertDocumentIntervalHistoryItem::InsertDocumentIntervalHistoryItem;

 protected:
  void UndoCore() override;
  void RedoCore() override;
};

// Holds a clone of the permission: redo frees the story's first permission of the same
// grant and normalised bounds, undo puts a clone of the clone back.
class DeleteRangePermissionHistoryItem : public BookmarkBaseHistoryItem {
 public:
  DeleteRangePermissionHistoryItem(wp::PieceTable* pieceTable,
                                   std::unique_ptr<RangePermission> permission);
  ~DeleteRangePermissionHistoryItem() override;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  void ApplyChanges();

  std::unique_ptr<RangePermission> deletedRangePermission_;
};

}  // namespace qv::wp
