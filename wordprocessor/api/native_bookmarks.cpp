// Bookmark objects over the model's bookmarks and the sub-document's mirror of them.
#include "wordprocessor/api/native_bookmarks.h"

#include <functional>

#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_intervals.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

namespace {

// Serves a story's bookmarks as interface objects made on first read and kept in a mirror with one
// slot per model bookmark. Populate fills the empty slots; after SubscribeEvents, the model's
// inserted and removed events keep slot i in step with model item i. Create and Remove change only
// the model and rely on those events to update the mirror. Names and intervals are read from the
// model on each call, through a pointer that a bookmark object stops using once it is marked
// invalid.
constexpr char16_t kBookmarkNameTaken[] = u"Bookmark with that name already exists in the document";
constexpr char16_t kInactiveStory[] = u"Cannot select a bookmark of inactive SubDocument.";

// Folds A to Z only, whatever the locale: 'Q' becomes 'q', while accented and other non-ASCII
// letters stay as they are and so match only themselves.
char16_t AsciiLowerBookmarkChar(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

core::String FoldBookmarkName(core::String name) {
  for (char16_t& c : name) c = AsciiLowerBookmarkChar(c);
  return name;
}

// Cuts spaces and control characters, everything below '!', off both ends and keeps those inside:
// "\t Net total " becomes "Net total". A name made only of such characters comes out empty, as
// first then meets last.
core::String TrimBookmarkName(const core::String& name) {
  size_t first = 0;
  size_t last = name.size();
  while (first < last && name[first] < u'!') ++first;
  while (last > first && name[last - 1] < u'!') --last;
  return name.substr(first, last - first);
}

// A null pointer fails the cast as a foreign implementation does, so both raise the argument error
// and the result can be used unchecked.
NativeBookmark& NativeOf(const std::shared_ptr<IRichTextBookmark>& bookmark) {
  auto* native = dynamic_cast<NativeBookmark*>(bookmark.get());
  if (!native) RaiseArgumentExceptionObject(u"ABookmark", bookmark.get());
  return *native;
}

// The bookmarks whose start lies in the range, in the order given.
std::vector<std::shared_ptr<IRichTextBookmark>> StartingIn(
    const NativeDocumentRange& range, int32_t count,
    const std::function<std::shared_ptr<IRichTextBookmark>(int32_t)>& item,
    const std::function<const Bookmark*(int32_t)>& model) {
  const int32_t from = range.NormalizedStart().LogPosition();
  const int32_t to = range.NormalizedEnd().LogPosition();
  std::vector<std::shared_ptr<IRichTextBookmark>> found;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t start = model(i)->Interval().Start.LogPosition;
    // Half-open, and the bookmark's end plays no part: a range 10 to 20 takes a bookmark starting
    // at 10 but not one starting at 20, and an empty range takes none. The item is fetched only on
    // a match, so the mirror makes no objects for bookmarks outside the range.
    if (from <= start && start < to) found.push_back(item(i));
  }
  return found;
}

}  // namespace

// Reads of the model bookmark here go through this check, since the pointer may dangle once the
// model has removed its bookmark.
const Bookmark& NativeBookmark::Inner() const {
  if (!isValid_) RaiseInvalidOperation(GetResString(sqeRichTextExceptionUseDeletedBookmarkError));
  return *bookmark_;
}

core::String NativeBookmark::Name() const {
  return Inner().Name();
}

std::shared_ptr<NativeDocumentRange> NativeBookmark::Range() const {
  const Bookmark& bookmark = Inner();
  return std::make_shared<NativeDocumentRange>(document_, bookmark.Interval().Start,
                                               bookmark.Interval().End);
}

NativeBookmarkCollection::NativeBookmarkCollection(NativeSubDocument* document)
    : document_(document), mirror_([document](int32_t index) {
        // Runs at the first read of a slot, with the index the slot has then, so it finds the
        // right bookmark only while mirror and model are in step.
        return std::make_shared<NativeBookmark>(
            document, document->GetPieceTable()->Bookmarks().GetItem(index));
      }) {}

// The event handlers capture this object, so they must be gone before it is.
NativeBookmarkCollection::~NativeBookmarkCollection() {
  UnsubscribeEvents();
}

std::shared_ptr<IRichTextBookmark> NativeBookmarkCollection::GetItem(int32_t index) const {
  return mirror_.Get(index);
}

int32_t NativeBookmarkCollection::Count() const {
  return mirror_.Count();
}

std::shared_ptr<IRichTextBookmark> NativeBookmarkList::GetItem(int32_t index) const {
  MirrorSequence<int32_t>::CheckIndex(index, Count() - 1);
  return items_[static_cast<size_t>(index)];
}

std::shared_ptr<IRichTextReadOnlyBookmarkCollection> NativeBookmarkList::Get(
    const NativeDocumentRange& range) const {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentRange(range);
  return std::make_shared<NativeBookmarkList>(
      document_,
      StartingIn(
          range, Count(), [this](int32_t i) { return items_[static_cast<size_t>(i)]; },
          [this](int32_t i) { return NativeOf(items_[static_cast<size_t>(i)]).ModelBookmark(); }));
}

std::shared_ptr<IRichTextReadOnlyBookmarkCollection> NativeBookmarkCollection::Get(
    const NativeDocumentRange& range) const {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentRange(range);
  const BookmarkCollection& bookmarks = document_->GetPieceTable()->Bookmarks();
  // The list holds the mirror's own objects, so a bookmark found by range is the same object that
  // GetItem returns.
  return std::make_shared<NativeBookmarkList>(
      document_, StartingIn(
                     range, Count(), [this](int32_t i) { return mirror_.Get(i); },
                     [&bookmarks](int32_t i) { return bookmarks.GetItem(i); }));
}

std::shared_ptr<IRichTextBookmark> NativeBookmarkCollection::GetByName(
    const core::String& name) const {
  // The name index is built on the first lookup after a change and serves later lookups without a
  // scan.
  if (!byFoldedNameBuilt_) {
    const BookmarkCollection& bookmarks = document_->GetPieceTable()->Bookmarks();
    byFoldedName_.clear();
    byFoldedName_.reserve(static_cast<size_t>(bookmarks.Count()));
    // The first bookmark wins where names differ only in case: with "Total" at 0 and "TOTAL" at 3,
    // try_emplace keeps 0 for "total".
    for (int32_t i = 0; i < bookmarks.Count(); ++i)
      byFoldedName_.try_emplace(FoldBookmarkName(bookmarks.GetItem(i)->Name()), i);
    byFoldedNameBuilt_ = true;
  }
  const auto found = byFoldedName_.find(FoldBookmarkName(name));
  return found == byFoldedName_.end() ? nullptr : mirror_.Get(found->second);
}

std::shared_ptr<IRichTextBookmark> NativeBookmarkCollection::Create(
    const NativeDocumentRange& range, const core::String& name) {
  return Create(range.Start(), range.Length(), name);
}

std::shared_ptr<IRichTextBookmark> NativeBookmarkCollection::Create(
    const NativeDocumentPosition& position, int32_t length, const core::String& name) {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentPosition(position);
  // The trimmed name is the one stored, and the story it goes into is the one it must be
  // new in.
  const core::String trimmed = TrimBookmarkName(name);
  PieceTable* story = document_->GetPieceTable();
  // Tested with the trimmed name, so " Total " collides with an existing "Total".
  if (story->Bookmarks().FindByName(trimmed)) RaiseInvalidOperation(kBookmarkNameTaken);
  // The inserted handler reports the new index through this field during CreateBookmark. Resetting
  // it first keeps an earlier insertion's index from being taken for this one; if no event comes,
  // the result is null.
  lastInsertedBookmarkIndex_ = -1;
  story->CreateBookmark(document_->NormalizeLogPosition(position.LogPosition()), length, trimmed);
  if (lastInsertedBookmarkIndex_ < 0 || lastInsertedBookmarkIndex_ >= Count()) return nullptr;
  return mirror_.Get(lastInsertedBookmarkIndex_);
}

void NativeBookmarkCollection::Select(const std::shared_ptr<IRichTextBookmark>& bookmark) {
  NativeSubDocument::CheckValid(document_);
  DocumentModel* model = document_->GetDocumentModel();
  // The selection set below is the model's single one and belongs to the active story, so
  // positions of another story would select the wrong text.
  if (model->GetActivePieceTableCore() != document_->GetPieceTable())
    RaiseInvalidOperation(kInactiveStory);
  if (!bookmark) RaiseArgumentExceptionObject(u"ABookmark", nullptr);
  const std::shared_ptr<NativeDocumentRange> range = bookmark->Range();
  document_->CheckDocumentRange(*range);
  model->BeginUpdate();
  try {
    Selection* selection = model->GetSelection();
    selection->ClearMultiSelection();
    selection->SetStart(range->NormalizedStart().LogPosition());
    selection->SetEnd(range->NormalizedEnd().LogPosition());
  } catch (...) {
    // The update must be closed on this path too, or the model would stay inside it.
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

void NativeBookmarkCollection::Remove(const std::shared_ptr<IRichTextBookmark>& bookmark) {
  NativeSubDocument::CheckValid(document_);
  if (!bookmark) return;
  // By the object, not by its name: names may differ only in case.
  const NativeBookmark& native = NativeOf(bookmark);
  native.Name();  // a removed one raises its error
  // A bookmark of another sub-document is passed over without an error.
  if (native.Document() != document_) return;
  PieceTable* story = document_->GetPieceTable();
  const int32_t index = story->Bookmarks().IndexOf(native.ModelBookmark());
  // The removed event raised by this call drops the slot and invalidates the object.
  if (index >= 0) story->DeleteBookmark(index);
}

void NativeBookmarkCollection::Populate() {
  // Objects handed out earlier must be invalidated first, because Fill drops the slots without
  // telling them.
  InvalidateAndClear();
  mirror_.Fill(document_->GetPieceTable()->Bookmarks().Count());
}

void NativeBookmarkCollection::InvalidateAndClear() {
  // Callers may still share these objects, so they are marked before Clear forgets them.
  mirror_.ForEachMade(
      [](const std::shared_ptr<NativeBookmark>& bookmark) { bookmark->SetIsValid(false); });
  mirror_.Clear();
  byFoldedNameBuilt_ = false;
}

void NativeBookmarkCollection::SubscribeEvents() {
  // A second subscription would add two slots for each inserted bookmark.
  if (subscribed_) return;
  BookmarkCollection& bookmarks = document_->GetPieceTable()->Bookmarks();
  insertedToken_ = bookmarks.OnInserted.Add([this](void*, DocumentIntervalEventArgs& args) {
    mirror_.InsertSlot(args.Index());
    lastInsertedBookmarkIndex_ = args.Index();
    // An insertion at 2 moves the old bookmark 2 to 3, so the stored indexes no longer hold.
    byFoldedNameBuilt_ = false;
  });
  removedToken_ = bookmarks.OnRemoved.Add([this](void*, DocumentIntervalEventArgs& args) {
    // Null when nobody had read this slot, and then there is no object to invalidate.
    if (const std::shared_ptr<NativeBookmark> gone = mirror_.RemoveSlot(args.Index()))
      gone->SetIsValid(false);
    byFoldedNameBuilt_ = false;
  });
  subscribed_ = true;
}

void NativeBookmarkCollection::UnsubscribeEvents() {
  if (!subscribed_) return;
  subscribed_ = false;
  // A story that went took its events along.
  if (!document_->IsStoryAlive()) return;
  BookmarkCollection& bookmarks = document_->GetPieceTable()->Bookmarks();
  bookmarks.OnInserted.Remove(insertedToken_);
  bookmarks.OnRemoved.Remove(removedToken_);
}

}  // namespace qv::wp
