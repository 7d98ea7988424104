// Bookmark and range permission history items.
#include "wordprocessor/model/editing/bookmark_history_items.h"

#include <algorithm>

#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

// Inserting a bookmark.

InsertBookmarkHistoryItem::InsertBookmarkHistoryItem(wp::PieceTable* pieceTable)
    : RichTextHistoryItem(pieceTable) {}

InsertBookmarkHistoryItem::~InsertBookmarkHistoryItem() = default;

wp::PieceTable* InsertBookmarkHistoryItem::Story() const {
  return static_cast<wp::PieceTable*>(PieceTable());
}

void InsertBookmarkHistoryItem::Execute() {
  const int32_t storyEnd = Story()->DocumentEndLogPosition();
  const int32_t start = std::min(Position, storyEnd);
  const int32_t end =
      static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(Position) + Length, storyEnd));
  owned_ = std::make_unique<Bookmark>(Story(), start, end, ForceUpdateInterval);
  owned_->SetName(BookmarkName);
  if (Length == 0) owned_->SetCanExpand(false);
  bookmark_ = owned_.get();
  RedoCore();
}

void InsertBookmarkHistoryItem::RedoCore() {
  indexToInsert_ = Story()->AddBookmarkCore(std::move(owned_));
}

void InsertBookmarkHistoryItem::UndoCore() {
  std::unique_ptr<DocumentInterval> item = Story()->Bookmarks().Delete(indexToInsert_, false);
  owned_.reset(static_cast<Bookmark*>(item.release()));
}

// Deleting a bookmark.

DeleteBookmarkHistoryItem::DeleteBookmarkHistoryItem(wp::PieceTable* pieceTable,
                                                     int32_t bookmarkIndex)
    : RichTextHistoryItem(pieceTable), bookmarkIndex_(bookmarkIndex) {}

DeleteBookmarkHistoryItem::~DeleteBookmarkHistoryItem() = default;

wp::PieceTable* DeleteBookmarkHistoryItem::Story() const {
  return static_cast<wp::PieceTable*>(PieceTable());
}

void DeleteBookmarkHistoryItem::RedoCore() {
  std::unique_ptr<DocumentInterval> item = Story()->Bookmarks().Delete(bookmarkIndex_, false);
  deleted_.reset(static_cast<Bookmark*>(item.release()));
}

void DeleteBookmarkHistoryItem::UndoCore() {
  Story()->Bookmarks().Insert(bookmarkIndex_, std::move(deleted_));
}

// Applying and removing permission ranges.

RangePermissionHistoryItemBase::RangePermissionHistoryItemBase(wp::PieceTable* pieceTable)
    : RichTextHistoryItem(pieceTable) {}

wp::PieceTable* RangePermissionHistoryItemBase::Story() const {
  return static_cast<wp::PieceTable*>(PieceTable());
}

void RangePermissionHistoryItemBase::Apply() {
  const int32_t storyEnd = Story()->DocumentEndLogPosition();
  const int32_t start = std::min(Position, storyEnd);
  const int32_t end =
      static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(Position) + Length, storyEnd));
  std::unique_ptr<RunInfo> interval =
      Story()->ApplyDocumentPermissionCore(start, end, PermissionInfoIndex);
  ApplyChanges(interval.get());
}

void RangePermissionHistoryItemBase::Remove() {
  const int32_t storyEnd = Story()->DocumentEndLogPosition();
  const int32_t start = std::min(Position, storyEnd);
  const int32_t end =
      static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(Position) + Length, storyEnd));
  std::unique_ptr<RunInfo> interval =
      Story()->RemoveDocumentPermissionCore(start, end, PermissionInfoIndex);
  ApplyChanges(interval.get());
}

void RangePermissionHistoryItemBase::ApplyChanges(const RunInfo* interval) {
  using A = DocumentModelChangeAction;
  const int32_t startRun = interval ? interval->NormalizedStart().RunIndex : -1;
  const int32_t endRun = interval ? interval->NormalizedEnd().RunIndex : -1;
  Story()->ApplyChangesCore({A::Redraw, A::ResetSecondaryLayout, A::RaiseContentChanged}, startRun,
                            endRun);
}

// Deleting a permission.

DeleteRangePermissionHistoryItem::DeleteRangePermissionHistoryItem(
    wp::PieceTable* pieceTable, std::unique_ptr<RangePermission> permission)
    : RichTextHistoryItem(pieceTable), permission_(std::move(permission)) {}

DeleteRangePermissionHistoryItem::~DeleteRangePermissionHistoryItem() = default;

wp::PieceTable* DeleteRangePermissionHistoryItem::Story() const {
  return static_cast<wp::PieceTable*>(PieceTable());
}

void DeleteRangePermissionHistoryItem::RedoCore() {
  using A = DocumentModelChangeAction;
  RangePermissionCollection& permissions = Story()->RangePermissions();
  const int32_t infoIndex = permission_->Properties().Index();
  for (int32_t i = 0; i < permissions.Count(); ++i) {
    const RangePermission* item = permissions.GetItem(i);
    if (item->Properties().Index() == infoIndex &&
        item->NormalizedStart() == permission_->NormalizedStart() &&
        item->NormalizedEnd() == permission_->NormalizedEnd()) {
      permissions.Delete(i, true);
      break;
    }
  }
  Story()->ApplyChangesCore({A::Redraw, A::ResetSecondaryLayout, A::RaiseContentChanged},
                            permission_->Interval().NormalizedStart().RunIndex,
                            permission_->Interval().NormalizedEnd().RunIndex);
}

void DeleteRangePermissionHistoryItem::UndoCore() {
  Story()->AddRangePermissionCore(permission_->Clone());
}

}  // namespace qv::wp
