// The undo steps of a story's marks: a bookmark inserted or deleted, and a range of a
// permission grant applied, removed or deleted. Each item keeps what it took out of the
// story while it is undone (or done), so every mark is freed exactly once.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "wordprocessor/model/story/simple_document_model.h"

namespace qv::wp {

class Bookmark;
class PieceTable;
class RangePermission;
class RunInfo;

// A new bookmark over the position and length (both clamped to the story's end), not
// expandable when empty; redo adds it to the story, undo takes it out again.
class InsertBookmarkHistoryItem : public RichTextHistoryItem {
 public:
  explicit InsertBookmarkHistoryItem(wp::PieceTable* pieceTable);
  ~InsertBookmarkHistoryItem() override;

  int32_t Position = 0;
  int32_t Length = 0;
  String BookmarkName;
  bool ForceUpdateInterval = false;
  // The index the collection gave the bookmark; -1 before the first execution.
  int32_t IndexToInsert() const { return indexToInsert_; }
  Bookmark* GetBookmark() const { return bookmark_; }

  void Execute() override;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  wp::PieceTable* Story() const;

  Bookmark* bookmark_ = nullptr;
  std::unique_ptr<Bookmark> owned_;
  int32_t indexToInsert_ = -1;
};

// The bookmark at the index leaves the story (kept, not freed) and comes back there on undo.
class DeleteBookmarkHistoryItem : public RichTextHistoryItem {
 public:
  DeleteBookmarkHistoryItem(wp::PieceTable* pieceTable, int32_t bookmarkIndex);
  ~DeleteBookmarkHistoryItem() override;

  int32_t BookmarkIndex() const { return bookmarkIndex_; }

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  wp::PieceTable* Story() const;

  int32_t bookmarkIndex_;
  std::unique_ptr<Bookmark> deleted_;
};

// Adds (or, for the remove item, subtracts) the stretch Position..Position + Length to the
// grant of the info index; the opposite on undo. Both ends are clamped to the story's end;
// the runs of the grant's first range are redrawn.
class RangePermissionHistoryItemBase : public RichTextHistoryItem {
 public:
  explicit RangePermissionHistoryItemBase(wp::PieceTable* pieceTable);

  int32_t Position = 0;
  int32_t Length = 0;
  int32_t PermissionInfoIndex = 0;

 protected:
  wp::PieceTable* Story() const;
  void Apply();
  void Remove();
  // Redraw, secondary layout and content changed over the interval's runs (-1 and -1 for
  // none).
  void ApplyChanges(const RunInfo* interval);
};

class InsertRangePermissionHistoryItem : public RangePermissionHistoryItemBase {
 public:
  using RangePermissionHistoryItemBase::RangePermissionHistoryItemBase;

 protected:
  void UndoCore() override { Remove(); }
  void RedoCore() override { Apply(); }
};

class RemoveRangePermissionHistoryItem : public RangePermissionHistoryItemBase {
 public:
  using RangePermissionHistoryItemBase::RangePermissionHistoryItemBase;

 protected:
  void UndoCore() override { Apply(); }
  void RedoCore() override { Remove(); }
};

// Holds a clone of the permission: redo frees the story's first permission of the same
// grant and normalised bounds, undo puts a clone of the clone back.
class DeleteRangePermissionHistoryItem : public RichTextHistoryItem {
 public:
  DeleteRangePermissionHistoryItem(wp::PieceTable* pieceTable,
                                   std::unique_ptr<RangePermission> permission);
  ~DeleteRangePermissionHistoryItem() override;

 protected:
  void UndoCore() override;
  void RedoCore() override;

 private:
  wp::PieceTable* Story() const;

  std::unique_ptr<RangePermission> permission_;
};

}  // namespace qv::wp
