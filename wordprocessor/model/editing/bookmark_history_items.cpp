// Bookmark and range permission history items.
#include "wordprocessor/model/editing/bookmark_history_items.h"

#include <algorithm>

#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

// Bases.

BookmarkBaseHistoryItem::BookmarkBaseHistoryItem(wp::PieceTable* pieceTable)
    : RichTextHistoryItem(pieceTable) {}

// Hides the base accessor and narrows its result with an unchecked cast, which rests on the
// constructor taking nothing but a wp::PieceTable.
wp::PieceTable* BookmarkBaseHistoryItem::PieceTable() const {
  return static_cast<wp::PieceTable*>(RichTextHistoryItem::PieceTable());
}

wp::DocumentModel* BookmarkBaseHistoryItem::DocumentModel() const {
  return PieceTable()->DocumentModel();
}

void BookmarkBaseHistoryItem::ApplyPermissionChanges(int32_t startRunIndex, int32_t endRunIndex) {
  using A = DocumentModelChangeAction;
  PieceTable()->ApplyChangesCore({A::Redraw, A::ResetSecondaryLayout, A::RaiseContentChanged},
                                 startRunIndex, endRunIndex);
}

// A null interval is passed on as -1 and -1, so the redo methods can hand over what the story
// returned without testing it.
void BookmarkBaseHistoryItem::ApplyPermissionChanges(const RunInfo* interval) {
  if (interval)
    ApplyPermissionChanges(interval->NormalizedStart().RunIndex, interval->NormalizedEnd().RunIndex);
  else
    ApplyPermissionChanges(-1, -1);
}

// Defined here because the header only forward declares RangePermission, and the unique_ptrs need
// the full type to destroy it.
InsertDocumentIntervalHistoryItem::~InsertDocumentIntervalHistoryItem() = default;

// Takes clones rather than pointers, since the change that follows may merge or free the ranges
// themselves. Clearing first keeps a second redo from adding to the copies of the first.
void InsertDocumentIntervalHistoryItem::KeepGrant() {
  keptGrant_.clear();
  RangePermissionCollection& permissions = PieceTable()->RangePermissions();
  for (int32_t i = 0; i < permissions.Count(); ++i) {
    const RangePermission* permission = permissions.GetItem(i);
    if (permission->Properties().Index() == IndexToInsert)
      keptGrant_.push_back(permission->Clone());
  }
}

void InsertDocumentIntervalHistoryItem::RestoreGrant() {
  wp::PieceTable* pieceTable = PieceTable();
  // The grant's present ranges are freed; clones of the kept ones take their place.
  std::vector<std::unique_ptr<RangePermission>> present =
      pieceTable->ExtractMergedRanges(IndexToInsert)->ExtractAll();
  present.clear();
  // Clones go in again, not the kept ranges: keptGrant_ stays filled, and its first range is still
  // there to read below.
  for (const std::unique_ptr<RangePermission>& permission : keptGrant_)
    pieceTable->AddRangePermissionCore(permission->Clone());
  // An empty list means the grant held no range before the change, so there is no interval to take
  // runs from.
  if (keptGrant_.empty())
    ApplyPermissionChanges(-1, -1);
  else
    ApplyPermissionChanges(&keptGrant_.front()->Interval());
}

int32_t InsertDocumentIntervalHistoryItem::ClampedStart() const {
  return std::min(Position, PieceTable()->DocumentEndLogPosition());
}

int32_t InsertDocumentIntervalHistoryItem::ClampedEnd() const {
  // The sum is made in 64 bits because Position + Length can pass the int32_t range: 2147483000 +
  // 1000 would overflow. The smaller of the sum and the story's end fits again, so the cast back
  // loses nothing.
  return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(Position) + Length,
                                                PieceTable()->DocumentEndLogPosition()));
}

// Deleting an interval.

DeleteBookmarkBaseHistoryItem::DeleteBookmarkBaseHistoryItem(wp::PieceTable* pieceTable,
                                                             int32_t index)
    : BookmarkBaseHistoryItem(pieceTable), DeletedBookmarkIndex(index) {}

DeleteBookmarkBaseHistoryItem::~DeleteBookmarkBaseHistoryItem() = default;

// The collection gives the interval up and the item becomes its owner. The release and reset pair
// carries that ownership through the downcast.
void DeleteBookmarkBaseHistoryItem::RedoCore() {
  std::unique_ptr<DocumentInterval> item = GetIntervals().Delete(DeletedBookmarkIndex, false);
  deletedBookmark_.reset(static_cast<BookmarkBase*>(item.release()));
}

// Counts on the collection being as RedoCore left it, so that the index still names the same
// place. Afterwards deletedBookmark_ is null.
void DeleteBookmarkBaseHistoryItem::UndoCore() {
  GetIntervals().Insert(DeletedBookmarkIndex, std::move(deletedBookmark_));
}

BookmarkBaseCollection& DeleteBookmarkHistoryItem::GetIntervals() const {
  return PieceTable()->Bookmarks();
}

// Inserting an interval.

InsertBookmarkBaseHistoryItem::~InsertBookmarkBaseHistoryItem() = default;

// The interval must exist before RedoCore moves it into the collection. A later redo does not come
// through here: it adds the same object that undo took back.
void InsertBookmarkBaseHistoryItem::Execute() {
  CreateInterval();
  RedoCore();
}

void InsertBookmarkBaseHistoryItem::CreateInterval() {
  ownedBookmark_ = CreateIntervalObject(ClampedStart(), ClampedEnd());
  // This plain pointer outlasts the moves of ownedBookmark_, because undo and redo change only the
  // object's owner.
  bookmark_ = ownedBookmark_.get();
}

void InsertBookmarkBaseHistoryItem::RedoCore() {
  // The index is taken anew on each redo, and UndoCore deletes by it.
  IndexToInsert = GetIntervals().Add(std::move(ownedBookmark_));
}

void InsertBookmarkBaseHistoryItem::UndoCore() {
  std::unique_ptr<DocumentInterval> item = GetIntervals().Delete(IndexToInsert, false);
  ownedBookmark_.reset(static_cast<BookmarkBase*>(item.release()));
}

Bookmark* InsertBookmarkHistoryItem::GetBookmark() const {
  return static_cast<Bookmark*>(GetInterval());
}

std::unique_ptr<BookmarkBase> InsertBookmarkHistoryItem::CreateIntervalObject(int32_t start,
                                                                              int32_t end) {
  auto bookmark = std::make_unique<Bookmark>(PieceTable(), start, end, ForceUpdateInterval);
  bookmark->SetName(BookmarkName);
  // Emptiness is judged after clamping: a Length of 5 at the story's end also gives start == end.
  if (start == end) bookmark->SetCanExpand(false);
  return bookmark;
}

BookmarkBaseCollection& InsertBookmarkHistoryItem::GetIntervals() const {
  return PieceTable()->Bookmarks();
}

// Applying and removing permission ranges.

void InsertRangePermissionHistoryItem::RedoCore() {
  // Must come before the change, while the grant still has the ranges that undo has to bring back.
  KeepGrant();
  std::unique_ptr<RunInfo> interval =
      PieceTable()->ApplyDocumentPermissionCore(ClampedStart(), ClampedEnd(), IndexToInsert);
  ApplyPermissionChanges(interval.get());
}

void InsertRangePermissionHistoryItem::UndoCore() {
  RestoreGrant();
}

void RemoveRangePermissionHistoryItem::RedoCore() {
  KeepGrant();
  std::unique_ptr<RunInfo> interval =
      PieceTable()->RemoveDocumentPermissionCore(ClampedStart(), ClampedEnd(), IndexToInsert);
  ApplyPermissionChanges(interval.get());
}

void RemoveRangePermissionHistoryItem::UndoCore() {
  RestoreGrant();
}

// Deleting a permission.

DeleteRangePermissionHistoryItem::DeleteRangePermissionHistoryItem(
    wp::PieceTable* pieceTable, std::unique_ptr<RangePermission> permission)
    : BookmarkBaseHistoryItem(pieceTable), deletedRangePermission_(std::move(permission)) {}

DeleteRangePermissionHistoryItem::~DeleteRangePermissionHistoryItem() = default;

void DeleteRangePermissionHistoryItem::RedoCore() {
  RangePermissionCollection& permissions = PieceTable()->RangePermissions();
  const int32_t infoIndex = deletedRangePermission_->Properties().Index();
  for (int32_t i = 0; i < permissions.Count(); ++i) {
    const RangePermission* item = permissions.GetItem(i);
    // Matched by value, not by address: after an undo the story holds a clone, never the object
    // kept here.
    if (item->Properties().Index() == infoIndex &&
        item->NormalizedStart() == deletedRangePermission_->NormalizedStart() &&
        item->NormalizedEnd() == deletedRangePermission_->NormalizedEnd()) {
      permissions.Delete(i, true);
      // Stops at the first match, so one redo removes one permission even if equal ones exist.
      break;
    }
  }
  ApplyChanges();
}

void DeleteRangePermissionHistoryItem::UndoCore() {
  // A clone goes to the story, so the item keeps its own copy for the next redo.
  PieceTable()->AddRangePermissionCore(deletedRangePermission_->Clone());
  ApplyChanges();
}

void DeleteRangePermissionHistoryItem::ApplyChanges() {
  // Read from the item's own copy, which is there whether or not the story still holds the
  // permission.
  const RunInfo& interval = deletedRangePermission_->Interval();
  ApplyPermissionChanges(interval.NormalizedStart().RunIndex, interval.NormalizedEnd().RunIndex);
}

}  // namespace qv::wp
