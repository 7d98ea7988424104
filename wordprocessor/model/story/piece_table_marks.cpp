// The story's marks (bookmarks and range permissions), the edit checks over them and the
// selection, and the queries over the story's fields, floating objects and text.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/exception.h"
#include "platform/crypto/random.h"
#include "platform/text/case_mapping.h"
#include "wordprocessor/model/editing/bookmark_history_items.h"
#include "wordprocessor/model/editing/paste_commands.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_calculator.h"
#include "wordprocessor/model/fields/field_history_items.h"
#include "wordprocessor/model/fields/field_interfaces.h"
#include "wordprocessor/model/fields/field_scanner.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/floating_object_formatting.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {

namespace piece_table_marks_impl {

using A = DocumentModelChangeAction;

[[noreturn]] void RaiseNotImplemented() {
  throw core::NotImplementedException(u"Not implemented");
}

// Characters outside A to Z come back unchanged, so this is a full fold only for text that IsAscii
// has accepted.
char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool IsAscii(StringView s) {
  for (const char16_t c : s)
    if (c > 0x7F) return false;
  return true;
}

// How an existing name relates to a folded name: -1 when they are equal, n >= 1 when the
// existing name is the name, "_" and n written as "%d" writes it, else 0. Both are folded
// (ASCII names by lower-casing, without a copy).
int64_t Relation(const String& existing, const String& folded, bool foldedIsAscii) {
  // Declared outside the branch because other may keep a view into it for the rest of the
  // function.
  String foldedExisting;
  StringView other = existing;
  // Lower-casing character by character is used only when both names are ASCII. If just one is,
  // the existing name goes through FoldCase and is compared with the folded name as it stands.
  const bool ascii = foldedIsAscii && IsAscii(existing);
  if (!ascii) {
    foldedExisting = platform::text::FoldCase(existing);
    other = foldedExisting;
  }
  const auto same = [&](char16_t a, char16_t b) { return ascii ? AsciiLower(a) == b : a == b; };
  // The lengths compared are those after folding, which may differ from the length of the name as
  // stored. From here on the existing name must start with the folded one.
  if (other.size() < folded.size()) return 0;
  for (size_t i = 0; i < folded.size(); ++i)
    if (!same(other[i], folded[i])) return 0;
  if (other.size() == folded.size()) return -1;
  // The suffix must be an underscore and at least one digit, with no leading zero. Against
  // "table", "Table_12" gives 12, while "Table_", "Table_0" and "Table_012" give 0, because a
  // generated name never looks like those.
  if (other[folded.size()] != u'_' || other.size() == folded.size() + 1 ||
      other[folded.size() + 1] == u'0')
    return 0;
  int64_t value = 0;
  for (size_t i = folded.size() + 1; i < other.size(); ++i) {
    const char16_t c = other[i];
    // The limit is tested before the multiplication, so value stays near 10^12 at most and cannot
    // overflow however many digits follow. A number beyond it counts as unrelated.
    if (c < u'0' || c > u'9' || value > 100000000000LL) return 0;
    value = value * 10 + (c - u'0');
  }
  return value;
}

// The normalised stretches of the model's selection, one per item.
std::vector<std::pair<int32_t, int32_t>> SelectionStretches(const SimpleSelection& selection) {
  // Only the full Selection type has several items. Any other selection is one stretch, so callers
  // can loop over the result in both cases.
  const auto* full = dynamic_cast<const Selection*>(&selection);
  if (!full) return {{selection.NormalizedStart(), selection.NormalizedEnd()}};
  std::vector<std::pair<int32_t, int32_t>> result;
  for (int32_t i = 0; i < full->Items().Count(); ++i)
    result.emplace_back(full->Items().Items(i)->NormalizedStart(),
                        full->Items().Items(i)->NormalizedEnd());
  return result;
}

}  // namespace piece_table_marks_impl

// Bookmarks.

Bookmark* PieceTable::CreateBookmark(int32_t position, int32_t length, const String& name) {
  using piece_table_marks_impl::A;
  Bookmark* bookmark = nullptr;
  // The insertion and the redraw request share one batch. The run indexes for the redraw come from
  // the new bookmark's interval, so they can be read only after CreateBookmarkCore has returned.
  InModelBatch(SimplePieceTable::DocumentModel(), [&] {
    bookmark = CreateBookmarkCore(position, length, name, false);
    ApplyChangesCore({A::Redraw, A::ResetSecondaryLayout},
                     bookmark->Interval().NormalizedStart().RunIndex,
                     bookmark->Interval().NormalizedEnd().RunIndex);
  });
  return bookmark;
}

// Inserts through the history without opening a batch or asking for a redraw; CreateBookmark adds
// both. The name may be changed on the way by ValidateBookmarkName, so a caller that needs the
// final name must read it from the returned bookmark.
Bookmark* PieceTable::CreateBookmarkCore(int32_t position, int32_t length, const String& name,
                                         bool forceUpdateInterval) {
  auto item = std::make_unique<InsertBookmarkHistoryItem>(this);
  item->Position = position;
  item->Length = length;
  item->BookmarkName = ValidateBookmarkName(name);
  item->ForceUpdateInterval = forceUpdateInterval;
  auto* added = static_cast<InsertBookmarkHistoryItem*>(
      SimplePieceTable::DocumentModel()->AddHistoryItem(std::move(item)));
  // The history has taken over the item, and this plain pointer is kept to run it and read its
  // result. IndexToInsert is not set here, so it is read only after Execute.
  added->Execute();
  return bookmarks_->GetItem(added->IndexToInsert);
}

// Returns the name itself when it is free, otherwise the name with the lowest free number. With
// "Note", "note_1" and "Note_3" in the story, "NOTE" is taken, 1 and 3 are marked as used, and the
// result is "NOTE_2". The comparison ignores case, but the result keeps the spelling that was
// passed in.
String PieceTable::ValidateBookmarkName(const String& name) const {
  wp::DocumentModel* model = DocumentModel();
  // Without a model, or with name resolution switched off, the name passes unchecked, even if
  // another bookmark already has it.
  if (!model || !model->GetBookmarkOptions().AllowNameResolution()) return name;
  // One pass over the story's names: whether the name is taken, and which numbers of the
  // form name_N are.
  const bool ascii = piece_table_marks_impl::IsAscii(name);
  String folded = name;
  if (ascii)
    for (char16_t& c : folded) c = piece_table_marks_impl::AsciiLower(c);
  else
    folded = platform::text::FoldCase(name);
  bool taken = false;
  // With n bookmarks at most n numbers can be in use, so one of 1 to n + 1 is free. Entry 0 is
  // never marked, which makes n + 2 entries enough. Larger numbers found in the story can be
  // ignored, since the search stops before reaching them.
  std::vector<bool> used(static_cast<size_t>(bookmarks_->Count()) + 2, false);
  for (int32_t i = 0; i < bookmarks_->Count(); ++i) {
    const int64_t relation =
        piece_table_marks_impl::Relation(bookmarks_->GetItem(i)->Name(), folded, ascii);
    if (relation < 0)
      taken = true;
    else if (relation > 0 && relation < static_cast<int64_t>(used.size()))
      used[static_cast<size_t>(relation)] = true;
  }
  // Used numbers matter only if the plain name is taken: a story with just "Note_1" still gives
  // "Note" unchanged.
  if (!taken) return name;
  // This loop needs no bounds check, because the table has more numbers than there are bookmarks
  // to mark them.
  size_t number = 1;
  while (used[number]) ++number;
  return name + u"_" + core::U16(std::to_string(number));
}

void PieceTable::DeleteBookmark(int32_t bookmarkIndex) {
  using piece_table_marks_impl::A;
  InModelBatch(SimplePieceTable::DocumentModel(), [&] {
    Bookmark* bookmark = bookmarks_->GetItem(bookmarkIndex);
    // The run indexes are copied before the deletion, while bookmarkIndex still refers to this
    // bookmark. The redraw below needs them afterwards.
    const int32_t startRun = bookmark->Interval().NormalizedStart().RunIndex;
    const int32_t endRun = bookmark->Interval().NormalizedEnd().RunIndex;
    DeleteBookmarkCore(bookmarkIndex);
    ApplyChangesCore({A::Redraw, A::ResetSecondaryLayout}, startRun, endRun);
  });
}

// Only the history step; a caller that uses it directly must take care of the batch and the redraw
// that DeleteBookmark adds.
void PieceTable::DeleteBookmarkCore(int32_t bookmarkIndex) {
  SimplePieceTable::DocumentModel()
      ->AddHistoryItem(std::make_unique<DeleteBookmarkHistoryItem>(this, bookmarkIndex))
      ->Execute();
}

// The returned pointers refer to bookmarks that the story keeps, so the list must not be used
// after one of them is deleted.
BookmarkList PieceTable::GetEntireBookmarks(int32_t start, int32_t length) const {
  BookmarkList result;
  for (BookmarkBase* item : bookmarks_->GetEntireBookmarksCore(start, length))
    result.push_back(static_cast<Bookmark*>(item));
  return result;
}

// Range permissions.

void PieceTable::ApplyDocumentPermission(int32_t start, int32_t end,
                                         const RangePermissionInfo& info) {
  // A reversed range is ignored without an error and leaves no history item. An empty one, with
  // start equal to end, goes on with length 0.
  if (end < start) return;
  InModelBatch(SimplePieceTable::DocumentModel(), [&] {
    auto item = std::make_unique<InsertRangePermissionHistoryItem>(this);
    item->Position = start;
    item->Length = end - start;
    // Here IndexToInsert is the index of the info in the model's cache, not a place in the list of
    // permissions.
    item->IndexToInsert = DocumentModel()->Cache().GetRangePermissionInfoCache().GetItemIndex(info);
    SimplePieceTable::DocumentModel()->AddHistoryItem(std::move(item))->Execute();
  });
}

void PieceTable::RemoveDocumentPermission(int32_t start, int32_t end,
                                          const RangePermissionInfo& info) {
  // The same rule as in ApplyDocumentPermission: a reversed range does nothing, an empty one goes
  // on.
  if (end < start) return;
  InModelBatch(SimplePieceTable::DocumentModel(), [&] {
    auto item = std::make_unique<RemoveRangePermissionHistoryItem>(this);
    item->Position = start;
    item->Length = end - start;
    item->IndexToInsert = DocumentModel()->Cache().GetRangePermissionInfoCache().GetItemIndex(info);
    SimplePieceTable::DocumentModel()->AddHistoryItem(std::move(item))->Execute();
  });
}

// The history item gets its own clone, so it does not depend on how long the caller's permission
// lives.
void PieceTable::DeleteRangePermission(RangePermission* permission) {
  SimplePieceTable::DocumentModel()
      ->AddHistoryItem(
          std::make_unique<DeleteRangePermissionHistoryItem>(this, permission->Clone()))
      ->Execute();
}

// Takes the ranges with this info index out of the story, adds the new one to them in a merged
// collection and puts the outcome back. Ranges with other info indexes are not touched. The result
// is a copy of the first range's interval after the addition.
std::unique_ptr<RunInfo> PieceTable::ApplyDocumentPermissionCore(int32_t start, int32_t end,
                                                                 int32_t infoIndex) {
  std::unique_ptr<RangePermissionMergedCollection> merged = ExtractMergedRanges(infoIndex);
  merged->Add(CreateRangePermission(start, end, infoIndex));
  std::unique_ptr<RunInfo> result;
  // Copied before AppendMergedRanges, which moves the permissions out of the merged collection.
  if (merged->Count() > 0) result = merged->GetItem(0)->Interval().Clone();
  AppendMergedRanges(*merged);
  return result;
}

// Works like ApplyDocumentPermissionCore, but the returned interval is that of the first range
// before the cut. It is null when the story has no range with this info index, so callers must
// allow for that.
std::unique_ptr<RunInfo> PieceTable::RemoveDocumentPermissionCore(int32_t start, int32_t end,
                                                                  int32_t infoIndex) {
  std::unique_ptr<RangePermissionMergedCollection> merged = ExtractMergedRanges(infoIndex);
  std::unique_ptr<RunInfo> result;
  // This has to come before Remove, which may change or drop the range whose interval is being
  // reported.
  if (merged->Count() > 0) result = merged->GetItem(0)->Interval().Clone();
  // A temporary range that only describes what to cut. It stays owned here and is never added to
  // the story.
  std::unique_ptr<RangePermission> cut = CreateRangePermission(start, end, infoIndex);
  merged->Remove(cut.get());
  AppendMergedRanges(*merged);
  return result;
}

std::unique_ptr<RangePermission> PieceTable::CreateRangePermission(int32_t start, int32_t end,
                                                                   int32_t infoIndex) {
  return std::make_unique<RangePermission>(this, start, end, infoIndex);
}

// Moves ownership of the matching permissions from the story to the result. Until
// AppendMergedRanges is called the story lacks them, so the two calls belong together.
std::unique_ptr<RangePermissionMergedCollection> PieceTable::ExtractMergedRanges(
    int32_t infoIndex) {
  auto result = std::make_unique<RangePermissionMergedCollection>(this);
  // Counting down keeps the indexes still to be visited valid, because a deletion shifts only the
  // entries after it.
  for (int32_t i = rangePermissions_->Count() - 1; i >= 0; --i) {
    if (rangePermissions_->GetItem(i)->Properties().Index() != infoIndex) continue;
    result->Add(rangePermissions_->Delete(i, false));
  }
  return result;
}

void PieceTable::AppendMergedRanges(RangePermissionMergedCollection& merged) {
  for (auto& permission : merged.ExtractAll()) rangePermissions_->Add(std::move(permission));
}

RangePermissionList PieceTable::GetEntireRangePermissions(int32_t start, int32_t length) const {
  RangePermissionList result;
  for (BookmarkBase* item : rangePermissions_->GetEntireBookmarksCore(start, length))
    result.push_back(static_cast<RangePermission*>(item));
  return result;
}

// Finds permissions whose bounds equal those of a selected stretch. For a selection from 10 to 20,
// a permission from 10 to 20 matches and one from 5 to 25 does not. The result holds clones, so
// changing it leaves the story's permissions alone.
std::unique_ptr<OwnedRangePermissionMergedCollection>
PieceTable::ObtainRangePermissionsMatchSelection() {
  auto result = std::make_unique<OwnedRangePermissionMergedCollection>(this);
  for (const auto& [start, end] :
       piece_table_marks_impl::SelectionStretches(*DocumentModel()->Selection()))
    for (int32_t i = 0; i < rangePermissions_->Count(); ++i) {
      const RangePermission* permission = rangePermissions_->GetItem(i);
      if (permission->NormalizedStart() == start && permission->NormalizedEnd() == end)
        result->Add(permission->Clone());
    }
  return result;
}

// Finds permissions that cover a whole selected stretch: for a selection from 10 to 20, one from 5
// to 25 qualifies and one from 12 to 25 does not. Clones are returned here too. A permission that
// covers two stretches is added once for each.
std::unique_ptr<RangePermissionCollection> PieceTable::ObtainRangePermissionsWithSelectionInside() {
  auto result = std::make_unique<RangePermissionCollection>(this);
  for (const auto& [start, end] :
       piece_table_marks_impl::SelectionStretches(*DocumentModel()->Selection()))
    for (int32_t i = 0; i < rangePermissions_->Count(); ++i) {
      const RangePermission* permission = rangePermissions_->GetItem(i);
      if (permission->NormalizedStart() <= start && permission->NormalizedEnd() >= end)
        result->Add(permission->Clone());
    }
  return result;
}

// Editability.

bool PieceTable::CanEditSelection() {
  SimpleSelection* selection = DocumentModel()->Selection();
  // A selection in another story makes this false even when the document is not protected, so the
  // test comes before the one for protection.
  if (!selection || selection->PieceTable() != this) return false;
  if (!DocumentModel()->IsDocumentProtectionEnabled()) return true;
  return CanEditSelectionItems(piece_table_marks_impl::SelectionStretches(*selection));
}

// One stretch that cannot be edited is enough to refuse the whole set; an empty set is accepted.
bool PieceTable::CanEditSelectionItems(const std::vector<std::pair<int32_t, int32_t>>& items) {
  // Repeated from CanEditSelection because this method can also be called with stretches that do
  // not come from the selection.
  if (!DocumentModel()->IsDocumentProtectionEnabled()) return true;
  for (const auto& [start, end] : items)
    if (!CanEditRange(start, end)) return false;
  return true;
}

// A story without a content type counts as able to hold composite content; only a comment's story
// does not.
bool PieceTable::CanContainCompositeContent() const {
  return !(ContentType() && ContentType()->IsComment());
}

// Comments and custom marks.

void PieceTable::CreateComment(int32_t, int32_t, const String&) {
  piece_table_marks_impl::RaiseNotImplemented();
}
void PieceTable::CreateCommentCore(int32_t, int32_t, const String&, const String&, const String&,
                                   double, double, const String&, CustomPieceTable*) {
  piece_table_marks_impl::RaiseNotImplemented();
}
void PieceTable::DeleteComment(int32_t) {
  piece_table_marks_impl::RaiseNotImplemented();
}
void PieceTable::DeleteCommentCore(int32_t) {
  piece_table_marks_impl::RaiseNotImplemented();
}
void PieceTable::GetEntireComments(int32_t, int32_t) {
  piece_table_marks_impl::RaiseNotImplemented();
}
void PieceTable::CreateCustomMark(int32_t, void*) {
  piece_table_marks_impl::RaiseNotImplemented();
}
void PieceTable::CreateCustomMarkCore(int32_t, void*) {
  piece_table_marks_impl::RaiseNotImplemented();
}
void PieceTable::InsertCustomMark(int32_t, void*) {
  piece_table_marks_impl::RaiseNotImplemented();
}
void PieceTable::DeleteCustomMark(int32_t) {
  piece_table_marks_impl::RaiseNotImplemented();
}
void PieceTable::DeleteCustomMarkCore(int32_t) {
  piece_table_marks_impl::RaiseNotImplemented();
}
void PieceTable::GetFieldsInsideInterval(int32_t, int32_t) {
  piece_table_marks_impl::RaiseNotImplemented();
}
void PieceTable::GetPlainText2(const DocumentModelPosition&, const DocumentModelPosition&) {
  piece_table_marks_impl::RaiseNotImplemented();
}
void PieceTable::GetPlainText2(int32_t, int32_t) {
  piece_table_marks_impl::RaiseNotImplemented();
}

// Fields.

void PieceTable::AddFieldToTable(std::unique_ptr<Field> field, int32_t index) {
  SimpleDocumentModel* model = SimplePieceTable::DocumentModel();
  // Lives until the method returns, so the insertion runs inside this transaction. The item takes
  // ownership of the field.
  HistoryTransaction transaction(model->History());
  model->AddHistoryItem(std::make_unique<InsertFieldHistoryItem>(this, index, std::move(field)))
      ->Execute();
}

std::unique_ptr<wp::CalculateFieldResult> PieceTable::CalculateFieldResult(
    Field& field, MailMergeDataMode mailMergeDataMode, UpdateFieldOperationType updateType) {
  if (auto service = DocumentModel()->GetService<IFieldCalculatorService>())
    return service->CalculateField(this, field, updateType, mailMergeDataMode);
  // Without a calculator service the caller still gets a result object, holding the null field
  // value, so this path never returns a null pointer.
  return std::make_unique<wp::CalculateFieldResult>(
      NullFieldValue(), UpdateFieldOperationTypes{UpdateFieldOperationType::Normal});
}

void PieceTable::InsertDocumentModelContent(wp::DocumentModel* documentModel, int32_t logPosition,
                                            bool copyBetweenInternalModels,
                                            bool suppressFieldsUpdate,
                                            bool suppressParentFieldsUpdate) {
  PieceTableInsertContentConvertedToDocumentModelCommand command(this, documentModel, logPosition,
                                                                 false);
  // The three settings have to be in place before Execute, which does the insertion.
  command.SetCopyBetweenInternalModels(copyBetweenInternalModels);
  command.SetSuppressFieldsUpdate(suppressFieldsUpdate);
  command.SetSuppressParentFieldsUpdate(suppressParentFieldsUpdate);
  command.Execute();
}

// Scans the field's code from its start and returns the first token. Nothing is cached, so each
// call builds a new iterator and scanner.
std::shared_ptr<Token> PieceTable::GetFieldToken(const Field& field) {
  DocumentFieldIterator iterator(this, field);
  SimpleDocumentModel* model = SimplePieceTable::DocumentModel();
  FieldScanner scanner(iterator, SupportFieldCommonStringFormat(), model->EnableFieldNames(),
                       model->MaxFieldSwitchLength());
  return scanner.Scan();
}

bool PieceTable::IsTocField(const Field& field) {
  return GetFieldToken(field)->Value() == u"TOC";
}

// Scans every field of the story, so the cost grows with their number. The result keeps the order
// of the field table and points to fields the table still holds.
std::vector<Field*> PieceTable::GetTocFields() {
  std::vector<Field*> result;
  for (int32_t i = 0; i < Fields().Count(); ++i)
    if (IsTocField(*Fields().GetItem(i))) result.push_back(Fields().GetItem(i));
  return result;
}

// Returns the fields that lie wholly within the runs, both ends included. For runs 5 to 20, a
// field over runs 3 to 8 is skipped, one over 6 to 10 is returned, and one over 18 to 22 ends the
// search. The search relies on the field table being ordered by last run, which puts a nested
// field before the one around it.
std::vector<Field*> PieceTable::GetEntireFieldsFromInterval(int32_t firstRunIndex,
                                                            int32_t lastRunIndex) const {
  std::vector<Field*> result;
  // A field ending before the first run starts before it too.
  for (int32_t i = Fields().FirstFieldEndingAtOrAfter(firstRunIndex); i < Fields().Count(); ++i) {
    Field* field = Fields().GetItem(i);
    if (field->FirstRunIndex() < firstRunIndex) continue;
    // Stopping here is right only because of that order: later fields end no earlier than this
    // one. The test above must use continue instead, since a field that starts too early may be
    // followed by one that fits.
    if (field->LastRunIndex() > lastRunIndex) break;
    result.push_back(field);
  }
  return result;
}

// Other queries.

void PieceTable::AddPieceTables(std::vector<CustomPieceTable*>& result, bool includeUnreferenced) {
  // A story without a content type counts as referenced. The find below keeps a story from being
  // listed twice when several paths lead to it.
  const bool referenced = !ContentType() || ContentType()->IsReferenced();
  if ((referenced || includeUnreferenced) &&
      std::find(result.begin(), result.end(), this) == result.end())
    result.push_back(this);
  // Text boxes are searched even if this story itself was not added. The comparison with this
  // prevents endless recursion when the story's own text box is in the list.
  for (TextBoxContentType* textBox : TextBoxes())
    if (textBox->PieceTable() != this)
      textBox->PieceTable()->AddPieceTables(result, includeUnreferenced);
}

// The pointers lead into the anchor runs, so the list is valid only as long as those runs exist.
std::vector<FloatingObjectProperties*> PieceTable::GetFloatingObjectList() const {
  std::vector<FloatingObjectProperties*> result;
  for (int32_t i = 0; i < Runs().Count(); ++i)
    if (auto* anchor = Runs().GetItem(i)->AsFloatingObjectAnchorRun())
      result.push_back(&anchor->GetFloatingObjectProperties());
  // The sort is stable so that objects with the same z-order stay in the order of their anchors in
  // the text.
  std::stable_sort(result.begin(), result.end(),
                   [](const FloatingObjectProperties* a, const FloatingObjectProperties* b) {
                     return a->ZOrder() < b->ZOrder();
                   });
  return result;
}

bool PieceTable::HasInlinePicture(const RunInfo& runInfo) const {
  // The end run is not examined: an interval from run 3 to run 6 looks at runs 3, 4 and 5. The
  // loop also limits both ends to runs that exist.
  const int32_t last = runInfo.NormalizedEnd().RunIndex;
  for (int32_t i = std::max(runInfo.NormalizedStart().RunIndex, 0); i < last && i < Runs().Count();
       ++i)
    if (dynamic_cast<const InlinePictureRun*>(Runs().GetItem(i))) return true;
  return false;
}

// Appends to builder and leaves it alone unless the run is the first of a paragraph in a list.
// Callers can therefore call it for each run they pass, and the number appears once per paragraph.
void PieceTable::GetNumberingListText(int32_t runIndex, String& builder) const {
  const TextRunBase* run = Runs().GetItem(runIndex);
  const auto* paragraph = static_cast<const Paragraph*>(run->Paragraph());
  if (paragraph->FirstRunIndex() != runIndex || !paragraph->IsInList()) return;
  builder += paragraph->GetNumberingListText();
}

// Collects the rest of the start run, the whole runs between and the beginning of the end run,
// with list numbers in front of their paragraphs. From run 2, offset 3 to run 4, offset 5 that is
// run 2 from offset 3, all of run 3, and offsets 0 to 4 of run 4.
String PieceTable::GetPlainText(const DocumentModelPosition& start,
                                const DocumentModelPosition& end) const {
  // Empty and reversed ranges end here, so the offsets below never describe a negative stretch.
  if (end.LogPosition - start.LogPosition <= 0) return {};
  const ChunkedStringBuilder& buffer = TextBuffer();
  if (start.RunIndex == end.RunIndex)
    return Runs().GetItem(start.RunIndex)->GetText(buffer, start.RunOffset(), end.RunOffset() - 1);
  String result;
  // GetNumberingListText checks only the run, so without this test a range starting in the middle
  // of a paragraph's first run would get the number too.
  if (start.LogPosition == Paragraphs().GetItem(start.ParagraphIndex)->LogPosition())
    GetNumberingListText(start.RunIndex, result);
  const TextRunBase* startRun = Runs().GetItem(start.RunIndex);
  result += startRun->GetText(buffer, start.RunOffset(), startRun->Length() - 1);
  for (int32_t i = start.RunIndex + 1; i < end.RunIndex; ++i) {
    GetNumberingListText(i, result);
    result += GetRunPlainText(i);
  }
  // At offset 0 the range ends before this run. Skipping it avoids an end offset of -1 and keeps
  // out the number of a paragraph that is only about to start.
  if (end.RunOffset() > 0) {
    GetNumberingListText(end.RunIndex, result);
    result += Runs().GetItem(end.RunIndex)->GetText(buffer, 0, end.RunOffset() - 1);
  }
  return result;
}

// Follows the same path as GetPlainText, but adds no list numbers and takes a run's text only if
// the predicate accepts its index. The predicate must not be empty, since calling an empty
// std::function throws.
String PieceTable::GetFilteredPlainText(const DocumentModelPosition& start,
                                        const DocumentModelPosition& end,
                                        const std::function<bool(int32_t)>& predicate) const {
  if (end.LogPosition - start.LogPosition <= 0) return {};
  const ChunkedStringBuilder& buffer = TextBuffer();
  if (start.RunIndex == end.RunIndex) {
    if (!predicate(start.RunIndex)) return {};
    return Runs().GetItem(start.RunIndex)->GetText(buffer, start.RunOffset(), end.RunOffset() - 1);
  }
  String result;
  const TextRunBase* startRun = Runs().GetItem(start.RunIndex);
  if (predicate(start.RunIndex))
    result += startRun->GetText(buffer, start.RunOffset(), startRun->Length() - 1);
  for (int32_t i = start.RunIndex + 1; i < end.RunIndex; ++i)
    if (predicate(i)) result += GetRunPlainText(i);
  // The offset is tested first, so the predicate is not asked about an end run that contributes no
  // text.
  if (end.RunOffset() > 0 && predicate(end.RunIndex))
    result += Runs().GetItem(end.RunIndex)->GetText(buffer, 0, end.RunOffset() - 1);
  return result;
}

bool PieceTable::ShouldCheckWord(const DocumentModelPosition& start,
                                 const DocumentModelPosition& end) const {
  if (!Runs().GetItem(start.RunIndex)->NoProof()) return true;
  if (start.RunIndex == end.RunIndex) return false;
  for (int32_t i = start.RunIndex + 1; i < end.RunIndex; ++i)
    if (!Runs().GetItem(i)->NoProof()) return true;
  return false;
}

LanguageInfo PieceTable::GetLanguageInfo(const DocumentModelPosition&,
                                         const DocumentModelPosition&) const {
  return {};
}

// Writes a description of the runs to a new file in the temporary folder and returns its path. An
// empty string means that the story has no runs or that the file could not be written.
String PieceTable::GetDebugVisualizerData() const {
  if (Runs().Count() == 0) return {};
  std::ostringstream stream;
  stream << "<runs>\n";
  for (int32_t i = 0; i < Runs().Count(); ++i) {
    const TextRunBase* run = Runs().GetItem(i);
    stream << "  <run index=\"" << i << "\" class=\"" << core::U8(run->ClassName())
           << "\" paragraph=\"" << run->Paragraph()->Index() << "\" start=\"" << run->StartIndex()
           << "\" length=\"" << run->Length() << "\" text=\"" << core::U8(GetRunPlainText(i))
           << "\"/>\n";
  }
  stream << "</runs>\n";
  uint8_t guid[16];
  platform::crypto::RandomBytes(guid);
  // Room for 16 bytes as two hex digits each, plus the closing zero.
  char name[33];
  // Each call writes two digits and a zero, and the next call overwrites that zero; the last one
  // ends the name.
  for (int i = 0; i < 16; ++i) std::snprintf(name + 2 * i, 3, "%02X", guid[i]);
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) return {};  // no temporary folder: no dump rather than one in the working folder
  const std::filesystem::path path = folder / name;
  std::ofstream file(path, std::ios::binary);
  const std::string data = stream.str();
  file.write(data.data(), static_cast<std::streamsize>(data.size()));
  // Also covers a file that could not be opened, because the stream then stays in its failed state
  // through the write.
  if (!file) return {};
  return core::U16(path.string());
}

}  // namespace qv::wp
