// Bookmark objects over the model's bookmarks and the sub-document's mirror of them.
#include "wordprocessor/api/native_bookmarks.h"

#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/model/story/bookmarks.h"
#include "wordprocessor/model/story/document_intervals.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

namespace {

constexpr char16_t kBookmarkNameTaken[] = u"Bookmark with that name already exists in the document";

char16_t AsciiLowerBookmarkChar(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameBookmarkName(const core::String& a, const core::String& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLowerBookmarkChar(a[i]) != AsciiLowerBookmarkChar(b[i])) return false;
  return true;
}

core::String TrimBookmarkName(const core::String& name) {
  size_t first = 0;
  size_t last = name.size();
  while (first < last && name[first] < u'!') ++first;
  while (last > first && name[last - 1] < u'!') --last;
  return name.substr(first, last - first);
}

}  // namespace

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
        return std::make_shared<NativeBookmark>(
            document, document->GetPieceTable()->Bookmarks().GetItem(index));
      }) {}

NativeBookmarkCollection::~NativeBookmarkCollection() {
  UnsubscribeEvents();
}

std::shared_ptr<IRichTextBookmark> NativeBookmarkCollection::GetItem(int32_t index) const {
  return mirror_.Get(index);
}

int32_t NativeBookmarkCollection::Count() const {
  return mirror_.Count();
}

std::shared_ptr<IRichTextBookmark> NativeBookmarkCollection::GetByName(
    const core::String& name) const {
  const BookmarkCollection& bookmarks = document_->GetPieceTable()->Bookmarks();
  for (int32_t i = 0; i < Count(); ++i)
    if (SameBookmarkName(bookmarks.GetItem(i)->Name(), name)) return mirror_.Get(i);
  return nullptr;
}

std::shared_ptr<IRichTextBookmark> NativeBookmarkCollection::Create(
    const NativeDocumentRange& range, const core::String& name) {
  return Create(range.Start(), range.Length(), name);
}

std::shared_ptr<IRichTextBookmark> NativeBookmarkCollection::Create(
    const NativeDocumentPosition& position, int32_t length, const core::String& name) {
  NativeSubDocument::CheckValid(document_);
  document_->CheckDocumentPosition(position);
  auto* active =
      dynamic_cast<PieceTable*>(document_->GetDocumentModel()->GetActivePieceTableCore());
  if (active && active->Bookmarks().FindByName(name)) RaiseInvalidOperation(kBookmarkNameTaken);
  lastInsertedBookmarkIndex_ = -1;
  document_->GetPieceTable()->CreateBookmark(
      document_->NormalizeLogPosition(position.LogPosition()), length, TrimBookmarkName(name));
  if (lastInsertedBookmarkIndex_ < 0 || lastInsertedBookmarkIndex_ >= Count()) return nullptr;
  return mirror_.Get(lastInsertedBookmarkIndex_);
}

void NativeBookmarkCollection::Remove(const std::shared_ptr<IRichTextBookmark>& bookmark) {
  NativeSubDocument::CheckValid(document_);
  if (!bookmark) return;
  const core::String name = bookmark->Name();
  PieceTable* story = document_->GetPieceTable();
  for (int32_t i = 0; i < story->Bookmarks().Count(); ++i)
    if (SameBookmarkName(story->Bookmarks().GetItem(i)->Name(), name)) {
      story->DeleteBookmark(i);
      return;
    }
}

void NativeBookmarkCollection::Populate() {
  InvalidateAndClear();
  mirror_.Fill(document_->GetPieceTable()->Bookmarks().Count());
}

void NativeBookmarkCollection::InvalidateAndClear() {
  mirror_.ForEachMade(
      [](const std::shared_ptr<NativeBookmark>& bookmark) { bookmark->SetIsValid(false); });
  mirror_.Clear();
}

void NativeBookmarkCollection::SubscribeEvents() {
  if (subscribed_) return;
  BookmarkCollection& bookmarks = document_->GetPieceTable()->Bookmarks();
  insertedToken_ = bookmarks.OnInserted.Add([this](void*, DocumentIntervalEventArgs& args) {
    mirror_.InsertSlot(args.Index());
    lastInsertedBookmarkIndex_ = args.Index();
  });
  removedToken_ = bookmarks.OnRemoved.Add([this](void*, DocumentIntervalEventArgs& args) {
    if (const std::shared_ptr<NativeBookmark> gone = mirror_.RemoveSlot(args.Index()))
      gone->SetIsValid(false);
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
