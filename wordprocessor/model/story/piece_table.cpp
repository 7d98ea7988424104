// The full model's story.
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/base/layout_boxes.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/delete_content.h"
#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/editing/inserters.h"
#include "wordprocessor/model/editing/run_property_modifiers.h"
#include "wordprocessor/model/fields/field_updater.h"
#include "wordprocessor/model/fields/sequence_field.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/floating/text_box_content_type.h"
#include "wordprocessor/model/numbering/numbering_list_calculator_cache.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/range_editable_checker.h"
#include "wordprocessor/model/story/spell_check_intervals.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace piece_table_impl {

// Only the letters a to z are folded, by subtracting 32 (97 becomes 65), so "Team" equals "TEAM",
// while accented and other non-ASCII letters must match exactly. Two empty strings count as equal,
// which is why IsPermissionGranted tests its options for emptiness before it calls this.
bool SameIgnoringAsciiCase(const String& a, const String& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The character at the position through a long-lived inserter, in one batch and one undo
// step (a split of the run at the position included).
int32_t InsertLayoutRun(wp::PieceTable& pieceTable, ObjectInserter& inserter,
                        int32_t paragraphIndex, int32_t logPosition) {
  // The inserter outlives the call, so its text length is set for each insertion, and the
  // placeholder character is appended to the text buffer before the run that covers it is
  // inserted. The transaction is local to the lambda and therefore closes while the batch is still
  // open.
  SimpleDocumentModel* model = static_cast<SimpleDocumentModel*>(pieceTable.DocumentModel());
  int32_t runIndex = -1;
  InModelBatch(model, [&] {
    HistoryTransaction transaction(model->History());
    pieceTable.TextBuffer().Append(u'#');
    inserter.SetTextLength(1);
    runIndex = pieceTable.InsertObjectCore(inserter, paragraphIndex, false, logPosition);
  });
  return runIndex;
}

}  // namespace piece_table_impl

std::unique_ptr<FieldCollectionBase> PieceTable::CreateFieldCollection() {
  return std::make_unique<FieldCollection>(this, std::make_unique<SequentialFieldManager>(this));
}

// The dependents are registered as raw pointers to objects this class owns, so whatever replaces
// or frees one of them has to deregister it first, as SetSpellCheckerManager and the destructor
// do.
PieceTable::PieceTable(CustomDocumentModel* documentModel, ContentTypeBase* contentType)
    : SimplePieceTable(documentModel, contentType),
      tables_(std::make_unique<TableCollection>()),
      bookmarks_(std::make_unique<BookmarkCollection>(this)),
      rangePermissions_(std::make_unique<RangePermissionCollection>(this)),
      rangeEditableChecker_(std::make_unique<RangeEditableChecker>(this)),
      spellCheckerManager_(std::make_unique<EmptySpellCheckerManager>(this)),
      tableCellsManager_(std::make_unique<TableCellsManager>(this)),
      calculatorCache_(std::make_unique<NumberingListCalculatorCache>(
          static_cast<wp::DocumentModel*>(documentModel))) {
  // Virtual calls made while the base constructor runs cannot reach the overrides of this class,
  // so setup that relies on them, here and in RecreateTextInserter below, belongs in this body.
  RecreateFieldCollection();
  // Bookmarks only move as positions: the ones after an edit move together.
  bookmarks_->SetMovesInGroups(true);
  AddStructureChangedDependent(bookmarks_.get());
  AddStructureChangedDependent(rangePermissions_.get());
  AddStructureChangedDependent(spellCheckerManager_.get());
  // Hidden text starts hidden.
  navigationVisibleTextFilter_ = CreateNavigationVisibleTextFilter(false);
  fieldUpdater_ = std::make_unique<FieldUpdater>(this);
  RecreateTextInserter();
  layoutDependentTextInserter_ = std::make_unique<LayoutDependentTextInserter>(this);
  footNoteRunInserter_ = std::make_unique<FootNoteRunInserter>(this);
  endNoteRunInserter_ = std::make_unique<EndNoteRunInserter>(this);
}

// Each dependent is deregistered while its object still exists. The spell checker manager is freed
// right after its deregistration; the bookmarks and range permissions stay alive until the members
// are destroyed after this body.
PieceTable::~PieceTable() {
  navigationVisibleTextFilter_.reset();
  RemoveStructureChangedDependent(spellCheckerManager_.get());
  spellCheckerManager_.reset();
  RemoveStructureChangedDependent(rangePermissions_.get());
  RemoveStructureChangedDependent(bookmarks_.get());
}

// Null when the model is not the full document model. Code that needs only the basic model, such
// as ApplyCharacterStyleCore and RecalcSectionIndices, asks the base class instead and avoids the
// cast.
wp::DocumentModel* PieceTable::DocumentModel() const {
  return dynamic_cast<wp::DocumentModel*>(CustomPieceTable::DocumentModel());
}

// The position of the last character of the last paragraph, not the one after it: a last paragraph
// that starts at 20 and has length 5 gives 24. A story without paragraphs gives 0, the same as one
// whose only paragraph has length 1.
int32_t PieceTable::DocumentEndLogPosition() const {
  const SimpleParagraph* last = Paragraphs().Last();
  return last ? last->EndLogPosition() : 0;
}

bool PieceTable::CanEditRange(int32_t startLogPosition, int32_t endLogPosition) {
  return rangeEditableChecker_->CanEditRange(startLogPosition, endLogPosition);
}

// True for no paragraphs at all or for a single empty one. First() is reached only when the count
// is exactly 1, so the order of the tests matters.
bool PieceTable::IsEmpty() const {
  return Paragraphs().Count() <= 1 &&
         (Paragraphs().Count() == 0 || Paragraphs().First()->IsEmpty());
}

std::unique_ptr<VisibleTextFilterBase> PieceTable::CreateNavigationVisibleTextFilter(
    bool showHiddenText) {
  if (showHiddenText) return std::make_unique<EmptyTextFilterSkipFloatingObjects>(this);
  return std::make_unique<VisibleTextFilterSkipFloatingObjects>(this);
}

// The filter is chosen for one setting and cannot change afterwards, so it is rebuilt here. The
// old one is freed before the new one exists: a pointer to the filter kept from before this call
// is no longer valid after it.
void PieceTable::SetShowHiddenText(bool show) {
  SimplePieceTable::SetShowHiddenText(show);
  navigationVisibleTextFilter_.reset();
  navigationVisibleTextFilter_ = CreateNavigationVisibleTextFilter(show);
}

LastInsertedFloatingObjectAnchorRunInfo& PieceTable::GetLastInsertedFloatingObjectAnchorRunInfo() {
  return DocumentModel()->GetLastInsertedFloatingObjectAnchorRunInfo(this);
}

std::unique_ptr<SimpleParagraph> PieceTable::CreateParagraph() {
  return std::make_unique<Paragraph>(this);
}

std::unique_ptr<SimpleTextRunsDeletedHistoryItem> PieceTable::CreateRunsDeletedHistoryItem() {
  return std::make_unique<TextRunsDeletedHistoryItem>(this);
}

std::unique_ptr<DeleteContentOperation> PieceTable::CreateDeleteContentOperation() {
  return std::make_unique<DeleteContentOperation>(this);
}

bool PieceTable::IsNote() const {
  return ContentType() && ContentType()->IsNote();
}

// The text boxes are handled before the base class clears the runs, because the loop still reads
// each anchor run to see which story it belongs to. A text box whose anchor is in another story
// keeps it, though it too leaves this story's list.
void PieceTable::Clear() {
  // Text boxes anchored here lose their anchors with the runs.
  for (TextBoxContentType* textBox : textBoxes_)
    if (textBox->AnchorRun() && textBox->AnchorRun()->PieceTable() == this)
      textBox->SetAnchorRun(nullptr);
  textBoxes_.clear();
  SimplePieceTable::Clear();
  tables_->Clear();
  bookmarks_->Clear();
  rangePermissions_->Clear();
  tableCellsManager_->Clear();
  if (spellCheckerManager_) spellCheckerManager_->ResetState();
}

void PieceTable::SetSpellCheckerManager(std::unique_ptr<RichTextSpellCheckerManager> manager) {
  // A null manager is ignored, so the member keeps the manager it has.
  if (!manager || manager.get() == spellCheckerManager_.get()) return;
  // The old manager is deregistered before the assignment below destroys it; the other way round,
  // the list of dependents would for a moment hold a pointer to a freed object.
  RemoveStructureChangedDependent(spellCheckerManager_.get());
  spellCheckerManager_ = std::move(manager);
  AddStructureChangedDependent(spellCheckerManager_.get());
}

// An index outside the collection gives null instead of an error, so the caller has to test the
// result.
Table* PieceTable::GetTableCore(int32_t index) const {
  return index >= 0 && index < tables_->Count() ? tables_->Items(index) : nullptr;
}

void PieceTable::FixParagraphFramesInTablesCore() {
  // A table that starts and ends in the same paragraph is passed over, since there is no second
  // paragraph whose frame could differ.
  tables_->ForEach([](Table& table) {
    if (table.StartParagraphIndex() < table.EndParagraphIndex())
      table.EnsureTableHasSameFrameProperties();
  });
}

// The range is inclusive and is clamped to the story: with 10 paragraphs, -1 to 50 becomes 0 to 9
// and takes the in-order walk, while 3 to 5 looks up each paragraph through the tree. In an empty
// story the end becomes -1 and no paragraph is touched.
void PieceTable::ResetParagraphs(int32_t from, int32_t to) {
  from = std::max(from, 0);
  to = std::min(to, Paragraphs().Count() - 1);
  // The layout measures these paragraphs again. The whole story is walked in order rather
  // than looked up paragraph by paragraph.
  if (from == 0 && to == Paragraphs().Count() - 1)
    Paragraphs().ForEach([](CustomParagraph* paragraph) {
      static_cast<SimpleParagraph*>(paragraph)->InvalidateBoxes();
    });
  else
    for (int32_t i = from; i <= to; ++i) Paragraphs().GetItem(i)->InvalidateBoxes();
  tableCellsManager_->ResetCachedTableLayoutInfo(from, to);
  // The list counters are dropped for the whole story, not just for the range, because the number
  // of a list paragraph can depend on the paragraphs before it.
  calculatorCache_->Clear();
}

std::vector<int32_t> PieceTable::GetRangeListCounters(const Paragraph& paragraph) {
  return calculatorCache_->GetRangeListCounters(paragraph);
}

void PieceTable::OnParagraphInsertedCore(int32_t sectionIndex, int32_t paragraphIndex,
                                         int32_t runIndex, TableCell* cell, bool isParagraphMerged,
                                         int32_t actualParagraphIndex, int32_t id) {
  tableCellsManager_->OnParagraphInserted(this, sectionIndex, paragraphIndex, runIndex, cell,
                                          isParagraphMerged, actualParagraphIndex, id);
}

void PieceTable::OnParagraphRemovedCore(int32_t sectionIndex, int32_t paragraphIndex,
                                        int32_t runIndex, int32_t id) {
  tableCellsManager_->OnParagraphRemoved(this, sectionIndex, paragraphIndex, runIndex, id);
}

void PieceTable::OnParagraphMergedCore(int32_t sectionIndex, int32_t paragraphIndex,
                                       int32_t runIndex, int32_t id) {
  tableCellsManager_->OnParagraphMerged(this, sectionIndex, paragraphIndex, runIndex, id);
}

// The pointers stay owned by the collection, so the list must not be used after one of its
// bookmarks has been removed. Space is reserved for the full count, hidden bookmarks included, so
// the vector never grows in the loop.
BookmarkList PieceTable::GetBookmarks(bool includeHiddenBookmarks) const {
  BookmarkList result;
  result.reserve(static_cast<size_t>(bookmarks_->Count()));
  for (int32_t i = 0; i < bookmarks_->Count(); ++i) {
    Bookmark* bookmark = bookmarks_->GetItem(i);
    if (includeHiddenBookmarks || !bookmark->IsHidden()) result.push_back(bookmark);
  }
  return result;
}

int32_t PieceTable::AddBookmarkCore(std::unique_ptr<Bookmark> bookmark) {
  return bookmarks_->Add(std::move(bookmark));
}

int32_t PieceTable::AddRangePermissionCore(std::unique_ptr<RangePermission> permission) {
  return rangePermissions_->Add(std::move(permission));
}

bool PieceTable::IsPermissionGranted(const RangePermission& permission) const {
  wp::DocumentModel* model = DocumentModel();
  // Decided before the model is looked at, so a permission for this group is granted even where
  // DocumentModel() returns null; every other permission is then refused.
  if (piece_table_impl::SameIgnoringAsciiCase(permission.Group(), u"Everyone")) return true;
  if (!model) return false;
  const AuthenticationOptions& options = model->GetAuthenticationOptions();
  using piece_table_impl::SameIgnoringAsciiCase;
  // One match is enough: the user name or the e-mail address against the permission's user name,
  // or the group against its group. An option left empty is skipped, since it would otherwise
  // match a permission whose own field is empty and grant it to somebody unidentified.
  return (!options.UserName().empty() &&
          SameIgnoringAsciiCase(options.UserName(), permission.UserName())) ||
         (!options.EMail().empty() &&
          SameIgnoringAsciiCase(options.EMail(), permission.UserName())) ||
         (!options.Group().empty() && SameIgnoringAsciiCase(options.Group(), permission.Group()));
}

std::unique_ptr<ObjectInserter> PieceTable::CreateTextInserter() {
  return std::make_unique<qv::wp::TextInserter>(this);
}

FootNoteRun* PieceTable::InsertFootNoteRun(int32_t paragraphIndex, int32_t logPosition,
                                           int32_t noteIndex) {
  // The formatting is handed over as an owned object, so a new one is made for each note. It and
  // the note index must be set before InsertLayoutRun, as the inserter is shared by all footnotes
  // of the story and would otherwise still carry the values of the previous one.
  footNoteRunInserter_->SetFieldResultFormatting(
      std::make_unique<FootNoteNumberResultFormatting>());
  footNoteRunInserter_->SetNoteIndex(noteIndex);
  const int32_t runIndex =
      piece_table_impl::InsertLayoutRun(*this, *footNoteRunInserter_, paragraphIndex, logPosition);
  return static_cast<FootNoteRun*>(Runs().GetItem(runIndex));
}

EndNoteRun* PieceTable::InsertEndNoteRun(int32_t paragraphIndex, int32_t logPosition,
                                         int32_t noteIndex) {
  endNoteRunInserter_->SetFieldResultFormatting(std::make_unique<EndNoteNumberResultFormatting>());
  endNoteRunInserter_->SetNoteIndex(noteIndex);
  const int32_t runIndex =
      piece_table_impl::InsertLayoutRun(*this, *endNoteRunInserter_, paragraphIndex, logPosition);
  return static_cast<EndNoteRun*>(Runs().GetItem(runIndex));
}

LayoutDependentTextRun* PieceTable::InsertLayoutDependentTextRun(
    int32_t paragraphIndex, int32_t logPosition,
    std::unique_ptr<FieldResultFormatting> formatting) {
  // The caller gives up the formatting here; the inserter has to hold it before the run is
  // inserted.
  layoutDependentTextInserter_->SetFieldResultFormatting(std::move(formatting));
  const int32_t runIndex = piece_table_impl::InsertLayoutRun(*this, *layoutDependentTextInserter_,
                                                             paragraphIndex, logPosition);
  return static_cast<LayoutDependentTextRun*>(Runs().GetItem(runIndex));
}

// The symbol goes into the text buffer before the inserter runs. Unlike InsertLayoutRun, this
// opens neither a batch nor a transaction, so a caller that wants the insertion grouped with other
// edits has to open them itself; the same holds for InsertSectionParagraphCore.
int32_t PieceTable::InsertInsertFieldSymbolResultCore(int32_t paragraphIndex, int32_t logPosition,
                                                      bool forceVisible, char16_t symbol) {
  TextBuffer().Append(symbol);
  FieldSymbolResultInserter inserter(this);
  return InsertObjectCore(inserter, paragraphIndex, forceVisible, logPosition);
}

int32_t PieceTable::InsertSectionParagraphCore(int32_t paragraphIndex, int32_t logPosition,
                                               bool forceVisible) {
  TextBuffer().Append(kSectionMark);
  SectionInserter inserter(this);
  return InsertObjectCore(inserter, paragraphIndex, forceVisible, logPosition);
}

void PieceTable::UpdateIntervals() {
  bookmarks_->UpdateIntervals();
  rangePermissions_->UpdateIntervals();
}

// Set-content mode and splits by character set.

void PieceTable::OnEndSetContent() {
  // Splitting adds runs and so shifts run indexes. It comes first so that the intervals are worked
  // out once, on the final runs, and the request for a forced update can then be withdrawn.
  SplitTextRunsByCharset();
  UpdateIntervals();
  shouldForceUpdateIntervals_ = false;
}

namespace {

// What a text run's merged formatting depends on: its paragraph's style and cell, its
// character style and its own properties.
struct MergedFormattingKey {
  int32_t ParagraphStyleIndex;
  // Used only as an identity: the key compares and hashes the address and never reads the cell.
  const CustomTableCell* Cell;
  int32_t CharacterStyleIndex;
  int32_t PropertiesIndex;
  bool operator==(const MergedFormattingKey&) const = default;
};

struct MergedFormattingKeyHash {
  size_t operator()(const MergedFormattingKey& key) const {
    size_t h = std::hash<const void*>()(key.Cell);
    // The multiplication makes the order of the values count, so styles 1 and 2 hash differently
    // from 2 and 1. Going through uint32_t keeps a negative index from being sign-extended: on a
    // 64-bit platform -1 is mixed in as 0xFFFFFFFF, without touching the upper half.
    for (int32_t v : {key.ParagraphStyleIndex, key.CharacterStyleIndex, key.PropertiesIndex})
      h = h * 1000003u ^ static_cast<size_t>(static_cast<uint32_t>(v));
    return h;
  }
};

}  // namespace

namespace {

// Gives each text run of the indexes (every run when there are none) that has no merged
// formatting yet its own, worked out once for each key; indexes beyond the last run are
// passed over.
void MergeTextRunFormattingOf(PieceTable& story, const std::vector<int32_t>* runIndexes) {
  // Maps each key to the first run found with it, which stands for the others. The pointers stay
  // good because this function only assigns formatting and neither adds nor removes runs. For runs
  // with the keys A, A, B, A the first and third are worked out, the second copies from its
  // predecessor and the fourth finds the first through the map.
  std::unordered_map<MergedFormattingKey, const TextRunBase*, MergedFormattingKeyHash> merged;
  const SimpleParagraph* paragraph = nullptr;
  int32_t paragraphStyleIndex = -1;
  const CustomTableCell* cell = nullptr;
  // A zeroed key can equal a real one (style 0, no cell, indexes 0), so lastKey means nothing
  // until lastRepresentative is set; the test below checks the pointer first for that reason.
  MergedFormattingKey lastKey{};
  const TextRunBase* lastRepresentative = nullptr;
  const int32_t runs = story.Runs().Count();
  const int32_t count = runIndexes ? static_cast<int32_t>(runIndexes->size()) : runs;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t i = runIndexes ? (*runIndexes)[static_cast<size_t>(k)] : k;
    if (i < 0 || i >= runs) continue;
    TextRunBase* run = story.Runs().GetItem(i);
    // Runs merged before keep what they have and stand for no other.
    if (run->HasMergedCharacterFormatting() || !run->AsTextRun()) continue;
    // The style index and the cell are read once per paragraph, as neighbouring runs mostly share
    // it. With an index list that jumps between paragraphs the values are simply read again at
    // each change.
    if (run->Paragraph() != paragraph) {
      paragraph = run->Paragraph();
      paragraphStyleIndex = paragraph->ParagraphStyleIndex();
      cell = paragraph->GetCellCore();
    }
    const MergedFormattingKey key{paragraphStyleIndex, cell, run->CharacterStyleIndex(),
                                  run->GetCharacterProperties().Index()};
    // Runs in a row mostly share their key: the last one's stands without a hash lookup.
    if (lastRepresentative && key == lastKey) {
      run->TakeMergedCharacterFormattingOf(*lastRepresentative);
      continue;
    }
    // With a new key the run becomes its own representative and its formatting is worked out at
    // once, so it is there before a later run copies it.
    const auto [found, added] = merged.try_emplace(key, run);
    if (added)
      run->MergedCharacterFormatting();
    else
      run->TakeMergedCharacterFormattingOf(*found->second);
    lastKey = key;
    lastRepresentative = found->second;
  }
}

}  // namespace

void PieceTable::MergeTextRunFormatting() {
  MergeTextRunFormattingOf(*this, nullptr);
}

// Does nothing unless the model uses font substitution. The runs are visited from the last to the
// first because a split adds runs behind the current index: if run 4 becomes three runs, runs 0 to
// 3 keep their indexes and those that moved are already done.
void PieceTable::SplitTextRunsByCharset() {
  if (!DocumentModel()->GetUseFontSubstitution()) return;
  // Every run's font is asked for: runs of the same formatting are merged once.
  MergeTextRunFormatting();
  FontCharacterSetsByFormatting sets;
  for (int32_t i = Runs().Count() - 1; i >= 0; --i)
    if (Runs().GetItem(i)->AsTextRun()) SplitTextRunByCharsetCore(i, sets);
}

// The indexes must be in ascending order and refer to the runs as they are before the call. They
// are worked through backwards, so with 2 and 7 the split of run 7 leaves index 2 correct; in
// forward order a split of run 2 would make 7 point at another run.
void PieceTable::PerformTextRunSplit(const std::vector<int32_t>& sortedRunIndexes) {
  if (!DocumentModel()->GetUseFontSubstitution()) return;
  // The runs of one formatting (a copy's or a paste's runs mostly share a few) are merged
  // and their font's character set found once.
  MergeTextRunFormattingOf(*this, &sortedRunIndexes);
  FontCharacterSetsByFormatting sets;
  // Taken before the first split, since the given indexes are to be checked against the run count
  // they were made for.
  const int32_t lastRun = Runs().Count() - 1;
  for (auto it = sortedRunIndexes.rbegin(); it != sortedRunIndexes.rend(); ++it)
    if (*it >= 0 && *it <= lastRun) SplitTextRunByCharsetCore(*it, sets);
}

// The section that holds the change keeps its first paragraph and only its end moves; later
// sections move as a whole. With sections 0-4, 5-9 and 10-12, a delta of 2 in section 1 gives 0-4,
// 5-11 and 12-14. A negative delta shrinks and moves back in the same way, and a section index out
// of range is ignored.
void PieceTable::RecalcSectionIndices(int32_t sectionIndex, int32_t deltaParagraphCount) {
  CustomSectionCollection* sections = CustomPieceTable::DocumentModel()->Sections();
  if (sectionIndex < 0 || sectionIndex >= sections->Count()) return;
  CustomSection* section = sections->Items(sectionIndex);
  section->SetLastParagraphIndex(section->LastParagraphIndex() + deltaParagraphCount);
  for (int32_t i = sectionIndex + 1; i < sections->Count(); ++i) {
    CustomSection* later = sections->Items(i);
    later->SetFirstParagraphIndex(later->FirstParagraphIndex() + deltaParagraphCount);
    later->SetLastParagraphIndex(later->LastParagraphIndex() + deltaParagraphCount);
  }
}

// Content operations.

namespace piece_table_impl {

// An empty range is an argument error, not a call without effect. The callers check before a batch
// or transaction is opened, so a refused call leaves no trace in the history.
void CheckRange(int32_t logPositionStart, int32_t length) {
  if (logPositionStart < 0) RaiseArgumentException(u"logPositionStart", logPositionStart);
  if (length < 1) RaiseArgumentException(u"length", length);
}

}  // namespace piece_table_impl

// Four paragraphs at position 10 are inserted at 10, 10, 11 and 12. A count below 1 inserts
// nothing.
void PieceTable::InsertParagraphs(int32_t logPosition, int32_t count, bool forceVisible) {
  // The first two at the position, each further one a character later: count marks in a row.
  for (int32_t k = 1; k <= count; ++k)
    InsertParagraph(k <= 2 ? logPosition : logPosition + k - 2, forceVisible);
}

void PieceTable::InsertParagraphCoreNoInheritParagraphRunStyle(InputPosition& position) {
  // The qualified name makes this a non-virtual call, so an override of InsertParagraphCore
  // further down the hierarchy is bypassed.
  SimplePieceTable::InsertParagraphCore(position);
}

void PieceTable::InsertTextCoreNoResetMergeNoApplyFormatting(InputPosition& position,
                                                             const String& text,
                                                             bool forceVisible) {
  // The caller's position is moved past the new text: 5 characters inserted at 12 leave it at 17,
  // ready for the next insertion. Its paragraph index is left as it was.
  const int32_t logPosition = position.LogPosition();
  InsertTextCore(position.ParagraphIndex(), logPosition, forceVisible, text);
  position.SetLogPosition(logPosition + static_cast<int32_t>(text.size()));
}

void PieceTable::ApplyCharacterFormatting(int32_t logPositionStart, int32_t length,
                                          RunPropertyModifierBase& modifier) {
  piece_table_impl::CheckRange(logPositionStart, length);
  ApplyCharacterStyleCore(logPositionStart, length, modifier);
}

void PieceTable::ApplyCharacterStyle(int32_t logPositionStart, int32_t length, int32_t styleIndex,
                                     bool resetProperties) {
  piece_table_impl::CheckRange(logPositionStart, length);
  RunCharacterStyleModifier modifier(styleIndex, resetProperties);
  ApplyCharacterStyleCore(logPositionStart, length, modifier);
}

// Does not check the range itself, so a direct caller must already have done what CheckRange does.
// The modifier is used only during the call and stays the caller's.
void PieceTable::ApplyCharacterStyleCore(int32_t logPositionStart, int32_t length,
                                         RunPropertyModifierBase& modifier) {
  using A = DocumentModelChangeAction;
  CustomDocumentModel* model = SimplePieceTable::DocumentModel();
  InModelBatch(model, [&] {
    HistoryTransaction transaction(model->History());
    // Obtained inside the transaction, so that whatever this changes in the runs belongs to the
    // same undo step as the formatting.
    std::unique_ptr<RunInfo> info = ObtainAffectedRunInfo(logPositionStart, length);
    const int32_t first = info->Start.RunIndex;
    const int32_t last = info->End.RunIndex;
    // The return leaves only the lambda; the transaction and the batch are still closed in the
    // normal way.
    if (first < 0 || last < first) return;
    ApplyRunModifier(*info, modifier);
    // Reported before the runs are joined, because first and last number the runs as they are now
    // and a join would shift them.
    model->ApplyChangesCore(this,
                            {A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout,
                             A::ResetSelectionLayout, A::ResetCaretInputPositionFormatting},
                            first, last);
    // Runs that became alike join again (the range's first run with the one before it).
    JoinRunsInRange(*info);
  });
}

// A negative list index falls back to the list of the paragraph's style. If the style has none
// either, only -2 is accepted. Otherwise the list must exist and the level must lie below its
// level count: with 9 levels, 0 to 8 are valid.
bool PieceTable::IsNumberingListLevelIndexValid(const Paragraph& paragraph,
                                                int32_t numberingListIndex,
                                                int32_t listLevelIndex) const {
  if (listLevelIndex < 0) return false;
  int32_t listIndex = numberingListIndex;
  if (listIndex < 0) listIndex = paragraph.GetParagraphStyle()->GetNumberingListIndex();
  if (listIndex < 0) return numberingListIndex == -2;
  NumberingListCollection& lists = DocumentModel()->NumberingLists();
  if (listIndex >= lists.Count()) return false;
  return listLevelIndex < lists.GetItem(listIndex)->Levels().Count();
}

}  // namespace qv::wp
