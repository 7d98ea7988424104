// Bookmarks, range permissions and their collections.
#include "wordprocessor/model/story/bookmarks.h"

#include <algorithm>

#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/story/interval_boundaries.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace bookmarks_impl {

// One edge's list of ids for which an insertion at the edge moves it.
class HistoryNotificationsAccessor {
 public:
  // Holds a reference to the bookmark's own pointer, not to the list, so AddChangeNotificationId
  // can create a list that the bookmark keeps afterwards.
  explicit HistoryNotificationsAccessor(std::unique_ptr<NotificationIdList>& ids) : ids_(ids) {}
  // Here a listed id makes the edge move, the reverse of the anchors' lists, where a listed id
  // holds the position. Without a list, or with id 0, the edge stays. The binary search relies on
  // the ascending order kept by AddNotificationId.
  bool ShouldChange(int32_t id) const {
    return ids_ && id != 0 && std::binary_search(ids_->begin(), ids_->end(), id);
  }
  void AddChangeNotificationId(int32_t id) {
    if (id == 0) return;
    if (!ids_) ids_ = std::make_unique<NotificationIdList>();
    AddNotificationId(*ids_, id);
  }

 private:
  std::unique_ptr<NotificationIdList>& ids_;
};

// Decides one edge for an inserted run. An edge at offset 0 of run 5 stays put when the new run
// takes index 5, so the text lands after it. A run inserted at index 4 pushes the edge to run 6.
bool InsertionMoves(DocumentModelPosition& p, int32_t newRunIndex, int32_t length,
                    const HistoryNotificationsAccessor& ids, int32_t id) {
  if (newRunIndex < p.RunIndex ||
      (newRunIndex == p.RunIndex && (p.RunOffset() > 0 || ids.ShouldChange(id)))) {
    // Run start and log position grow by the same length, so the offset within the run is
    // unchanged.
    ++p.RunIndex;
    p.RunStartLogPosition += length;
    p.LogPosition += length;
    return true;
  }
  return false;
}

// Moves one edge for a removed run and notes the step when undoing it must push the edge back.
// With the edge at the start of run 6, log 43, removing run 5 of length 3 leaves it at run 5, log
// 40, with the id noted. The undo inserts run 5 under that id, and InsertionMoves returns the edge
// to run 6, log 43.
bool RemovalMoves(DocumentModelPosition& p, int32_t runIndex, int32_t length,
                  HistoryNotificationsAccessor& ids, int32_t id) {
  // An edge inside the removed run falls back to that run's start. The run index stays, because
  // the following run takes over that index.
  if (runIndex == p.RunIndex) {
    if (p.RunOffset() > 0) p.LogPosition = p.RunStartLogPosition;
    return true;
  }
  if (runIndex > p.RunIndex) return false;
  // This test needs the run index from before the decrement below. Just this edge becomes
  // ambiguous: after the removal it lies exactly where the run would be inserted again.
  if (p.RunIndex == runIndex + 1 && p.RunOffset() == 0) ids.AddChangeNotificationId(id);
  --p.RunIndex;
  p.RunStartLogPosition -= length;
  p.LogPosition -= length;
  return true;
}

// Works on single UTF-16 units, so both halves of a surrogate pair are refused and characters
// outside the Basic Multilingual Plane cannot appear in a valid name.
bool IsNameLetter(char16_t c) {
  // Letters of the Basic Multilingual Plane as far as names need them: ASCII and Latin-1
  // letters and the letters above U+00FF that are not punctuation or symbols.
  if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return true;
  // Below U+00C0 just three non-ASCII characters count as letters: the two ordinal indicators and
  // the micro sign.
  if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;
  // The multiplication and division signs sit in the middle of the Latin-1 letters and have to be
  // excluded by hand.
  if (c == 0xD7 || c == 0xF7) return false;
  if (c < 0x2000) return true;
  // From U+2000 up, just these three ranges pass: kana through the CJK ideographs, Hangul
  // syllables, and CJK compatibility ideographs.
  return (c >= 0x3040 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF);
}

}  // namespace bookmarks_impl

// Bookmark base.

BookmarkBase::BookmarkBase(SimplePieceTable* pieceTable, int32_t start, int32_t end,
                           bool forceUpdateInterval)
    : VisitableDocumentInterval(pieceTable), forceUpdateInterval_(forceUpdateInterval) {
  // The log positions start at 0: a start of 0 would be taken as unchanged.
  Interval().Start.LogPosition = start == 0 ? -1 : 0;
  // The setter returns early when the value is unchanged, which would leave run and paragraph
  // unresolved; the differing seed above prevents that. Its virtual update call resolves to this
  // class's version during construction, and that reads forceUpdateInterval_, already set in the
  // initializer list.
  SetStartLogPosition(start);
  Interval().End.LogPosition = end == 0 ? -1 : 0;
  SetEndLogPosition(end);
}

// True while a loader is setting the content of a locked model, unless the bookmark was told to
// update at once. The deferred changes can be null, so they are tested before use.
bool BookmarkBase::ShouldDeferUpdate() const {
  if (forceUpdateInterval_) return false;
  SimpleDocumentModel* model = DocumentModel();
  return model->IsUpdateLocked() && model->DeferredChanges() &&
         model->DeferredChanges()->IsSetContentMode();
}

// When deferred, the log position is stored but the run and paragraph fields are not recomputed
// until UpdateInterval runs.
void BookmarkBase::UpdateStartPosition() {
  if (!ShouldDeferUpdate()) VisitableDocumentInterval::UpdateStartPosition();
}

void BookmarkBase::UpdateEndPosition() {
  if (!ShouldDeferUpdate()) VisitableDocumentInterval::UpdateEndPosition();
}

// Calls the base versions by name to get past the deferral test. The virtual ones would do nothing
// while the content is still being set.
void BookmarkBase::UpdateInterval() {
  VisitableDocumentInterval::UpdateStartPosition();
  VisitableDocumentInterval::UpdateEndPosition();
}

// Replaces the anchor rule of DocumentInterval. For a bookmark from the start of run 4 to the
// start of run 5, a run inserted at index 4 leaves the start and pushes the end, so the text is
// inside. One inserted at index 5 leaves both, so the text is outside.
void BookmarkBase::RunInserted(int32_t, int32_t newRunIndex, int32_t length, int32_t id) {
  if (EndsBefore(newRunIndex)) return;
  bookmarks_impl::HistoryNotificationsAccessor startIds(startIds_), endIds(endIds_);
  // An empty bookmark that may not expand moves as one position: text inserted where it
  // lies goes after it, never into it.
  const bool keepEmpty = !canExpand_ && Interval().Start.LogPosition == Interval().End.LogPosition;
  // The start is settled first because an empty bookmark that may not expand copies the result to
  // its end.
  const bool startChanged =
      bookmarks_impl::InsertionMoves(Interval().Start, newRunIndex, length, startIds, id);
  bool endChanged;
  if (keepEmpty) {
    endChanged = startChanged;
    Interval().End = Interval().Start;
  } else {
    endChanged = bookmarks_impl::InsertionMoves(Interval().End, newRunIndex, length, endIds, id);
  }
  OnChanged(startChanged, endChanged);
}

// A bookmark lying wholly inside the removed run is not deleted: both edges fall to the run's
// start and it becomes empty. Each edge notes the step in its own list, so an undo can treat them
// differently.
void BookmarkBase::RunRemoved(int32_t, int32_t runIndex, int32_t length, int32_t id) {
  if (EndsBefore(runIndex)) return;
  bookmarks_impl::HistoryNotificationsAccessor startIds(startIds_), endIds(endIds_);
  const bool startChanged =
      bookmarks_impl::RemovalMoves(Interval().Start, runIndex, length, startIds, id);
  const bool endChanged =
      bookmarks_impl::RemovalMoves(Interval().End, runIndex, length, endIds, id);
  OnChanged(startChanged, endChanged);
}

// Bookmarks.

bool Bookmark::IsNameValid(const String& name) {
  // Trimming drops control characters as well as spaces, since every unit up to U+0020 counts as
  // blank.
  size_t first = 0, last = name.size();
  while (first < last && name[first] <= u' ') ++first;
  while (last > first && name[last - 1] <= u' ') --last;
  // A blank name is accepted before the first-letter rule, which would otherwise index past the
  // end of the name.
  if (first == last) return true;
  // A leading underscore or digit fails here, although both are allowed further on: "a_1" passes,
  // "_a" and "1a" do not.
  if (!bookmarks_impl::IsNameLetter(name[first])) return false;
  for (size_t i = first; i < last; ++i) {
    const char16_t c = name[i];
    if (!bookmarks_impl::IsNameLetter(c) && !(c >= u'0' && c <= u'9') && c != u'_') return false;
  }
  return true;
}

// The cast is unchecked: the bookmark must belong to a full PieceTable, and the index must be its
// own place in that story's collection.
void Bookmark::Delete(int32_t index) {
  static_cast<wp::PieceTable*>(PieceTable())->DeleteBookmarkCore(index);
}

// Range permissions.

RangePermission::RangePermission(SimplePieceTable* pieceTable, int32_t start, int32_t end)
    : BookmarkBase(pieceTable, start, end, false),
      properties_(std::make_unique<RangePermissionProperties>(pieceTable)) {}

// Delegates first, so the properties object exists before its index is set.
RangePermission::RangePermission(SimplePieceTable* pieceTable, int32_t start, int32_t end,
                                 int32_t propertiesIndex)
    : RangePermission(pieceTable, start, end) {
  properties_->SetIndexInitial(propertiesIndex);
}

RangePermission::~RangePermission() = default;

const String& RangePermission::UserName() const {
  return properties_->UserName();
}
void RangePermission::SetUserName(const String& value) {
  properties_->SetUserName(value);
}
const String& RangePermission::Group() const {
  return properties_->Group();
}
void RangePermission::SetGroup(const String& value) {
  properties_->SetGroup(value);
}

// The copy starts with CanExpand on and without notification ids, whatever this permission has
// gathered: neither is passed on.
std::unique_ptr<RangePermission> RangePermission::Clone() const {
  auto clone =
      std::make_unique<RangePermission>(PieceTable(), Start(), End(), properties_->Index());
  clone->SetGroup(Group());
  clone->SetUserName(UserName());
  return clone;
}

void RangePermission::Delete(int32_t) {
  static_cast<wp::PieceTable*>(PieceTable())->DeleteRangePermission(this);
}

// Neither source is changed. Uniting 0–5 with 3–9 gives a new 0–9 with the properties of the
// permission the method is called on, so the order of the operands matters.
std::unique_ptr<RangePermission> RangePermission::Union(const CustomDocumentInterval& other) const {
  return std::make_unique<RangePermission>(
      PieceTable(), std::min(NormalizedStart(), other.NormalizedStart()),
      std::max(NormalizedEnd(), other.NormalizedEnd()), properties_->Index());
}

// The remaining pieces are new permissions sharing this one's properties index. The result list
// does not free what it holds, so the caller has to take the pieces with ExtractAll.
std::unique_ptr<RangePermissionMergedCollection> RangePermission::Subtract(
    const CustomDocumentInterval* interval) {
  auto result = std::make_unique<RangePermissionMergedCollection>(PieceTable());
  // Merely touching is not an overlap. In this case the result refers to this permission while its
  // collection still owns it, so its items must not be taken over as new ones.
  if (!interval || !IntersectsWithExcludingBounds(interval)) {
    // This permission itself; the merged list does not own it.
    result->Insert(result->Count(), std::unique_ptr<DocumentInterval>(this));
    return result;
  }
  const int32_t start = NormalizedStart(), end = NormalizedEnd();
  const int32_t cutStart = interval->NormalizedStart(), cutEnd = interval->NormalizedEnd();
  const int32_t index = properties_->Index();
  auto piece = [&](int32_t from, int32_t to) {
    result->Add(std::make_unique<RangePermission>(PieceTable(), from, to, index));
  };
  if (interval->Contains(this)) {
    // Nothing remains.
  } else if (CustomDocumentInterval::Contains(interval)) {
    // A cut strictly inside leaves two pieces: 2–10 minus 4–6 gives 2–4 and 6–10. The tests drop
    // an empty piece when the cut shares an edge, so 2–10 minus 2–6 gives just 6–10.
    if (start < cutStart) piece(start, cutStart);
    if (cutEnd < end) piece(cutEnd, end);
  } else if (start < cutStart) {
    // The cut runs past the end: 2–10 minus 8–15 leaves 2–8.
    piece(start, cutStart);
  } else {
    // The cut begins at or before the start: 2–10 minus 0–5 leaves 5–10.
    piece(cutEnd, end);
  }
  return result;
}

// Collections.

void BookmarkBaseCollection::Clear() {
  while (Count() > 0) Delete(Count() - 1, true);
}

// Completes the positions that bookmarks left unresolved while content was being set; it works in
// that mode too, because UpdateInterval skips the deferral test.
void BookmarkBaseCollection::UpdateIntervals() {
  for (int32_t i = 0; i < Count(); ++i) GetItem(i)->UpdateInterval();
}

BookmarkBaseList BookmarkBaseCollection::GetEntireBookmarksCore(int32_t start,
                                                                int32_t length) const {
  BookmarkBaseList result;
  // Widened to 64 bits so that a start plus a very large length cannot overflow.
  const int64_t end = static_cast<int64_t>(start) + length;
  for (int32_t i = 0; i < Count(); ++i) {
    BookmarkBase* item = GetItem(i);
    // The last test shuts out an empty bookmark at the far edge. For start 10 and length 5, an
    // empty one at 10 is taken, one at 15 is not, and 12–15 is. A length of 0 finds nothing.
    if (item->Start() >= start && item->End() <= end && item->Start() < end) result.push_back(item);
  }
  return result;
}

// The old name must leave the index before name_ is overwritten, and the new one enters after.
// While no index is built there is nothing to maintain, since building it reads the current names.
void Bookmark::SetName(const String& value) {
  if (owner_ && owner_->byNameBuilt_) {
    owner_->UnindexName(this, name_);
    name_ = value;
    owner_->IndexName(this);
    return;
  }
  name_ = value;
}

void BookmarkCollection::FillForReaders() const {
  ApplyPendingShifts();
  if (byNameBuilt_) return;
  byName_.reserve(static_cast<size_t>(Count()));
  for (int32_t i = 0; i < Count(); ++i) IndexName(GetItem(i));
  byNameBuilt_ = true;
}

// A missing entry proves that no bookmark has the name. A null entry means the name has been
// shared, and then the list is searched in order, which may still find nothing if the sharers have
// gone.
Bookmark* BookmarkCollection::FindByName(const String& name) const {
  if (!byNameBuilt_) FillForReaders();
  const auto found = byName_.find(name);
  if (found == byName_.end()) return nullptr;
  if (found->second) return found->second;
  for (int32_t i = 0; i < Count(); ++i)
    if (GetItem(i)->Name() == name) return GetItem(i);
  return nullptr;
}

// The second bookmark with a name turns the entry to null instead of replacing it, because the
// index cannot tell which of them comes first in the collection.
void BookmarkCollection::IndexName(Bookmark* bookmark) const {
  const auto [it, added] = byName_.try_emplace(bookmark->Name(), bookmark);
  if (!added) it->second = nullptr;
}

void BookmarkCollection::UnindexName(const Bookmark* bookmark, const String& name) const {
  // A shared name stays marked as shared: the search of the list answers it rightly.
  const auto it = byName_.find(name);
  // Erases the entry only if it points at this very bookmark, so a rename or removal does not
  // disturb another's entry.
  if (it != byName_.end() && it->second == bookmark) byName_.erase(it);
}

void BookmarkCollection::InsertCore(int32_t index, std::unique_ptr<DocumentInterval> interval) {
  // The raw pointer is taken before the move below empties the unique_ptr.
  auto* bookmark = static_cast<Bookmark*>(interval.get());
  BookmarkBaseCollection::InsertCore(index, std::move(interval));
  bookmark->owner_ = this;
  if (byNameBuilt_) IndexName(bookmark);
}

// The name is unindexed before the base call, which may free the bookmark and would leave the
// index with a dangling pointer.
std::unique_ptr<DocumentInterval> BookmarkCollection::DeleteCore(int32_t index, bool owns) {
  Bookmark* bookmark = GetItem(index);
  if (bookmark->owner_ == this) {
    bookmark->owner_ = nullptr;
    if (byNameBuilt_) UnindexName(bookmark, bookmark->Name());
  }
  return BookmarkBaseCollection::DeleteCore(index, owns);
}

RangePermissionCollection::RangePermissionCollection(SimplePieceTable* pieceTable)
    : BookmarkBaseCollection(pieceTable) {}

RangePermissionCollection::~RangePermissionCollection() = default;

void RangePermissionCollection::FillForReaders() {
  ApplyPendingShifts();
  // An empty collection skips the build, so its boundaries stay null.
  if (Count() > 0) GetBoundaries();
}

// Three permissions give six boundaries, sorted once after all are added. The boundaries are built
// from pointers to the permissions, so they must not outlive a change in the list.
VisitableDocumentIntervalBoundaryCollection& RangePermissionCollection::GetBoundaries() {
  if (!boundaries_) {
    boundaries_ = std::make_unique<VisitableDocumentIntervalBoundaryCollection>();
    for (int32_t i = 0; i < Count(); ++i) {
      boundaries_->Add(std::make_unique<RangePermissionStartBoundary>(GetItem(i)));
      boundaries_->Add(std::make_unique<RangePermissionEndBoundary>(GetItem(i)));
    }
    boundaries_->Sort(0, boundaries_->Count(), CompareRangePermissionBoundaries);
  }
  return *boundaries_;
}

// The whole set is dropped rather than patched; the next GetBoundaries builds and sorts it again.
void RangePermissionCollection::OnIntervalInserted(int32_t index) {
  BookmarkBaseCollection::OnIntervalInserted(index);
  boundaries_.reset();
}

// The removed permission may already be freed at this point, so its boundaries must not be kept
// for later use.
void RangePermissionCollection::OnIntervalRemoved(int32_t index) {
  BookmarkBaseCollection::OnIntervalRemoved(index);
  boundaries_.reset();
}

// Overrides the base's pass over intervals: the updater gets the sorted boundaries of all
// permissions at once. The early return avoids building boundaries for an empty collection.
void RangePermissionCollection::RunInserted(int32_t paragraphIndex, int32_t newRunIndex,
                                            int32_t length, int32_t historyNotificationId) {
  if (Count() == 0) return;
  RangePermissionBoundaryUpdater updater(PieceTable(),
                                         std::make_unique<RunInsertedUpdateStrategy>());
  updater.Update(GetBoundaries(), paragraphIndex, newRunIndex, length, historyNotificationId);
}

void RangePermissionCollection::RunMerged(int32_t paragraphIndex, int32_t runIndex,
                                          int32_t deltaRunLength) {
  if (Count() == 0) return;
  RangePermissionBoundaryUpdater updater(PieceTable(), std::make_unique<RunMergedUpdateStrategy>());
  // A merge carries no history step here, so the id passed is 0.
  updater.Update(GetBoundaries(), paragraphIndex, runIndex, deltaRunLength, 0);
}

// A null interval gives false, since the containment test refuses null.
bool RangePermissionCollectionEx::Contains(const CustomDocumentInterval* interval) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const RangePermission* item = GetItem(i);
    if (item == interval || item->CustomDocumentInterval::Contains(interval)) return true;
  }
  return false;
}

void RangePermissionCollectionEx::DeleteItems(const std::vector<int32_t>& indexes) {
  // Goes from the highest index down: deleting item 1 first would slide item 3 to place 2 and the
  // next deletion would hit the wrong one.
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) Delete(*it, true);
}

// With 0–5 and 8–12 held, adding 4–9 grows to 0–9 at the first, then to 0–12 at the second; both
// are deleted and the single 0–12 is appended. Items must all be RangePermission objects, as the
// cast is unchecked.
int32_t RangePermissionCollectionEx::AddCore(std::unique_ptr<DocumentInterval> interval) {
  if (Contains(interval.get())) return 0;  // freed on return
  std::unique_ptr<RangePermission> merged(static_cast<RangePermission*>(interval.release()));
  std::vector<int32_t> marked;
  const int32_t count = Count();
  for (int32_t i = 0; i < count; ++i) {
    RangePermission* item = GetItem(i);
    if (!merged->IntersectsWith(item)) continue;
    // The held item's properties win over the added permission's, and with several matches those
    // of the last one remain.
    merged = item->Union(*merged);
    marked.push_back(i);
  }
  // The marks are indexes into the unchanged list, so the deletions come before the insertion and
  // the new index is read after them.
  DeleteItems(marked);
  const int32_t index = Count();
  Insert(index, std::move(merged));
  return index;
}

// When the very object is found it is freed, so the caller's pointer is dead afterwards. In the
// other case the result is true even if nothing overlapped.
bool RangePermissionCollectionEx::Remove(const CustomDocumentInterval* interval) {
  if (!interval) return false;
  for (int32_t i = 0; i < Count(); ++i)
    if (GetItem(i) == interval) {
      Delete(i, true);
      return true;
    }
  std::vector<int32_t> marked;
  std::vector<std::unique_ptr<RangePermission>> pieces;
  const int32_t count = Count();
  for (int32_t i = 0; i < count; ++i) {
    RangePermission* item = GetItem(i);
    // Skipping items without overlap also keeps Subtract from returning the item itself, which
    // would then be both deleted and added again.
    if (!item->IntersectsWithExcludingBounds(interval)) continue;
    marked.push_back(i);
    std::unique_ptr<RangePermissionMergedCollection> rest = item->Subtract(interval);
    for (auto& piece : rest->ExtractAll()) pieces.push_back(std::move(piece));
  }
  // The pieces are independent objects, so the originals can be freed first. The pieces go to the
  // end of the list without merging.
  DeleteItems(marked);
  AddRange(std::move(pieces));
  return true;
}

void RangePermissionCollectionEx::AddRange(std::vector<std::unique_ptr<RangePermission>> items) {
  for (auto& item : items) Insert(Count(), std::move(item));
}

RangePermissionMergedCollection::~RangePermissionMergedCollection() {
  // Lets go of the items before the base destructor would free them: Subtract may have put in a
  // permission that another collection owns.
  ReleaseItems();
}

std::vector<std::unique_ptr<RangePermission>> RangePermissionMergedCollection::ExtractAll() {
  std::vector<std::unique_ptr<RangePermission>> result;
  while (Count() > 0) {
    // Passing false hands the item over instead of freeing it. Taking from the front keeps the
    // order of the list.
    std::unique_ptr<DocumentInterval> item = Delete(0, false);
    result.emplace_back(static_cast<RangePermission*>(item.release()));
  }
  return result;
}

}  // namespace qv::wp
