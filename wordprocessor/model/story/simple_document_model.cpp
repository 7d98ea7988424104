// The simple document model, its input position, selection, deferred changes and unsafe
// editor.
#include "wordprocessor/model/story/simple_document_model.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "core/exception.h"
#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/editing/rich_text_history.h"
#include "wordprocessor/model/formatting/document_cache.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/formatting_cache_hold.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// The item stores no model of its own here. The model is reached through its piece table on each
// call, so this needs an item that has a piece table.
SimpleDocumentModel* RichTextHistoryItem::DocumentModel() const {
  return PieceTable()->DocumentModel();
}

// Input position.

InputPosition::InputPosition(SimplePieceTable* pieceTable)
    : pieceTable_(pieceTable),
      characterFormatting_(pieceTable->DocumentModel()->CreateEmptyCharacterFormatting()),
      mergedCharacterFormatting_(std::make_unique<CharacterFormattingInfo>()) {}

// The upper bound is the end of the last paragraph, exclusive. If that paragraph starts at 10 and
// has length 5, 0 to 14 are valid and 15 is not. With no paragraphs Last() gives null and every
// position is invalid.
bool InputPosition::IsValidLogPosition(int32_t value) const {
  const SimpleParagraph* last = pieceTable_->Paragraphs().Last();
  return value >= 0 && last && value < last->LogPosition() + last->Length();
}

bool InputPosition::IsValidParagraphIndex(int32_t value) const {
  return value >= 0 && value < pieceTable_->Paragraphs().Count();
}

// Setting the value already held returns before the check, so it never throws, even when the story
// has since shrunk below that position. Any other value must be valid now, or the old one stays
// and an exception is thrown.
void InputPosition::SetLogPosition(int32_t value) {
  if (value == logPosition_) return;
  if (!IsValidLogPosition(value)) throw core::Exception(String(u"Bad LogPosition"));
  logPosition_ = value;
}

void InputPosition::SetParagraphIndex(int32_t value) {
  if (value == paragraphIndex_) return;
  if (!IsValidParagraphIndex(value)) throw core::Exception(String(u"Bad ParagraphIndex"));
  paragraphIndex_ = value;
}

// A null source gives a null clone. Otherwise the clone is bound to the same piece table first,
// because the setters that CopyFrom uses check the copied values against the clone's own table.
std::unique_ptr<InputPosition> InputPosition::Clone(const InputPosition* position) {
  if (!position) return nullptr;
  auto clone = std::make_unique<InputPosition>(position->pieceTable_);
  clone->CopyFrom(*position);
  return clone;
}

// Goes through the checked setters, so the source's positions must also be valid in this object's
// piece table. Copying from a position in a longer story can throw.
void InputPosition::CopyFrom(const InputPosition& position) {
  SetLogPosition(position.logPosition_);
  SetParagraphIndex(position.paragraphIndex_);
  CopyFormattingFrom(position);
}

// Copies the merged formatting as well as the character's own, so the pair stays in step.
// CopyCharacterFormattingFrom alone leaves the merged formatting as it was.
void InputPosition::CopyFormattingFrom(const InputPosition& position) {
  CopyCharacterFormattingFrom(position);
  mergedCharacterFormatting_->CopyFrom(*position.mergedCharacterFormatting_);
}

void InputPosition::CopyCharacterFormattingFrom(const InputPosition& position) {
  characterStyleIndex_ = position.characterStyleIndex_;
  characterFormatting_->CopyFrom(*position.characterFormatting_);
}

// The hidden value counts only when its use flag is set too. The merged formatting isn't
// consulted, so this answers for the position's own character formatting alone.
bool InputPosition::IsHidden() const {
  return characterFormatting_->UseVal(RichTextUsedCharacterFormattingOption::UseHidden) &&
         characterFormatting_->Hidden();
}

// Selection.

std::unique_ptr<SelectionPersistentInfo> SimpleSelection::GetSelectionPersistentInfo() const {
  auto info = std::make_unique<SelectionPersistentInfo>(PieceTable());
  info->Start = Start();
  info->End = End();
  return info;
}

// The batch makes the clearing and the two ends one change for listeners that wait for the end of
// the update. EndUpdate runs on the failing path as well, since a missed call would leave the
// update count raised.
void SimpleSelection::RestoreSelection(const SelectionPersistentInfo& info) {
  BeginUpdate();
  try {
    // Clearing comes before the ends are set, so that the restored start and end are applied to
    // what is left after it.
    ClearMultiSelection(0);
    SetStart(info.Start);
    SetEnd(info.End);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Deferred changes.

SimpleDocumentModelDeferredChanges::SimpleDocumentModelDeferredChanges(
    SimpleDocumentModel* documentModel)
    : CustomDocumentModelDeferredChanges(documentModel) {
  // Takes the baseline at construction, so SelectionLengthChanged has something to compare with
  // from the first change on. The qualified name binds the call to this class's version, which is
  // the one a constructor would reach anyway.
  SimpleDocumentModelDeferredChanges::StoreSelectionLength();
}

// Compares lengths, not places. With a stored length of 5, collapsing to a caret gives true, while
// moving to another stretch of 5 gives false. Without a selection the answer is false whatever was
// stored.
bool SimpleDocumentModelDeferredChanges::SelectionLengthChanged() const {
  const SimpleSelection* selection =
      static_cast<SimpleDocumentModel*>(DocumentModel())->Selection();
  return selection && selection->Length() != originalSelectionLength_;
}

void SimpleDocumentModelDeferredChanges::StoreSelectionLength() {
  const SimpleSelection* selection =
      static_cast<SimpleDocumentModel*>(DocumentModel())->Selection();
  originalSelectionLength_ = selection ? selection->Length() : 0;
}

// The collection is made on the first request for a piece table and reused after that. It is held
// through a pointer, so growth of the map doesn't move it and a returned reference stays good
// while its entry exists.
SortedRunIndexCollection& SimpleDocumentModelDeferredChanges::GetRunIndicesForSplit(
    CustomPieceTable* pieceTable) {
  auto& slot = runIndicesForSplit_[pieceTable];
  if (!slot) slot = std::make_unique<SortedRunIndexCollection>(pieceTable);
  return *slot;
}

// Unsafe editor.

void UnsafeDocumentModelEditor::InsertFirstParagraph(SimplePieceTable* pieceTable) {
  // The mark must be in the buffer before the run is made, because the run's start is taken from
  // the buffer's length. With an empty buffer the length becomes 1 and the run starts at 0.
  pieceTable->TextBuffer().Append(kParagraphMark);
  std::unique_ptr<SimpleParagraph> paragraph = pieceTable->CreateParagraph();
  // The plain pointer is taken before ownership moves into the paragraph collection. The lines
  // after the move, and the run, still need the paragraph.
  SimpleParagraph* p = paragraph.get();
  p->SetLength(1);
  pieceTable->Paragraphs().Add(std::move(paragraph));
  p->SetRelativeFirstRunIndex(0);
  p->SetRelativeLastRunIndex(0);
  p->SetRelativeLogPosition(0);
  pieceTable->Runs().Add(std::make_unique<ParagraphRun>(p, pieceTable->TextBuffer().Length() - 1));
}

// The section spans paragraph index 0 alone, which matches the single paragraph that
// InsertFirstParagraph puts into an empty story.
void UnsafeDocumentModelEditor::InsertFirstSection() {
  std::unique_ptr<CustomSection> section = documentModel_->CreateSection();
  section->SetFirstParagraphIndex(0);
  section->SetLastParagraphIndex(0);
  documentModel_->Sections()->Add(std::move(section));
}

// The paragraph index is read from the first run only, so the item describes one paragraph. Use
// DeleteAllRunsInParagraphs for a range that spans several, as it also records how many runs each
// one had.
void UnsafeDocumentModelEditor::DeleteRuns(SimplePieceTable* pieceTable, int32_t startRunIndex,
                                           int32_t count) {
  std::unique_ptr<SimpleTextRunsDeletedHistoryItem> item =
      pieceTable->CreateRunsDeletedHistoryItem();
  item->ParagraphIndex = pieceTable->Runs().GetItem(startRunIndex)->Paragraph()->Index();
  item->RunIndex = startRunIndex;
  item->DeletedRunCount = count;
  // History takes ownership first and hands back a plain pointer, on which the deletion is then
  // run. The local unique_ptr is empty after the move and can't be used for the call.
  documentModel_->AddHistoryItem(std::move(item))->Execute();
}

void UnsafeDocumentModelEditor::DeleteAllRunsInParagraph(SimplePieceTable* pieceTable,
                                                         int32_t paragraphIndex) {
  const SimpleParagraph* paragraph = pieceTable->Paragraphs().GetItem(paragraphIndex);
  // Both run indices are inclusive, hence the plus one: first run 4 and last run 6 give a count of
  // 3.
  DeleteRuns(pieceTable, paragraph->FirstRunIndex(),
             paragraph->LastRunIndex() - paragraph->FirstRunIndex() + 1);
}

void UnsafeDocumentModelEditor::DeleteAllRunsInParagraphs(SimplePieceTable* pieceTable,
                                                          int32_t firstParagraphIndex,
                                                          int32_t count) {
  // Nothing to delete leaves no item in the history, and the paragraph lookup below isn't made
  // with an index that may not exist.
  if (count <= 0) return;
  std::unique_ptr<SimpleTextRunsDeletedHistoryItem> item =
      pieceTable->CreateRunsDeletedHistoryItem();
  const int32_t first = pieceTable->Paragraphs().GetItem(firstParagraphIndex)->FirstRunIndex();
  item->ParagraphIndex = firstParagraphIndex;
  item->RunIndex = first;
  // A paragraph's runs lie together, so each one's count is read off the runs in one pass.
  const TextRunCollection& runs = pieceTable->Runs();
  const int32_t runCount = runs.Count();
  item->ParagraphRunCounts.reserve(static_cast<size_t>(count));
  int32_t run = first;
  // Each turn takes the paragraph of the current run and walks on until the paragraph changes. If
  // runs 2 and 3 belong to one paragraph and 4 to 6 to the next, a count of 2 records 2 and 3 and
  // leaves run at 7.
  for (int32_t i = 0; i < count; ++i) {
    // Reached when the runs end before the requested number of paragraphs has been seen. The item
    // hasn't been given to the history yet, so no deletion has been carried out at this point.
    if (run >= runCount) RaiseInternalError();
    const SimpleParagraph* paragraph = runs.GetItem(run)->Paragraph();
    const int32_t start = run;
    while (run < runCount && runs.GetItem(run)->Paragraph() == paragraph) ++run;
    item->ParagraphRunCounts.push_back(run - start);
  }
  // Equals the sum of ParagraphRunCounts, since the walk has no gaps. In the example above it is 7
  // - 2 = 5. Keep the two in agreement if the loop changes.
  item->DeletedRunCount = run - first;
  documentModel_->AddHistoryItem(std::move(item))->Execute();
}

// Unlike the run deletions, the item is executed while still owned here and joins the history
// afterwards. If Execute throws, the item is destroyed and the history never receives it.
void UnsafeDocumentModelEditor::DeleteParagraphs(SimplePieceTable* pieceTable,
                                                 int32_t startParagraphIndex, CustomTableCell* cell,
                                                 int32_t count) {
  auto item = std::make_unique<ParagraphsDeletedHistoryItem>(pieceTable);
  // Looked up before Execute, while the start paragraph is still in the table and can be matched
  // to its section.
  item->SectionIndex = pieceTable->LookupSectionIndexByParagraphIndex(startParagraphIndex);
  item->ParagraphIndex = startParagraphIndex;
  item->DeletedParagraphsCount = count;
  item->SetTableCell(cell);
  item->Execute();
  documentModel_->AddHistoryItem(std::move(item));
}

// Sections hang on the document and not on a given story, so the item is always tied to the main
// piece table. It is executed before it joins the history, in the same order as DeleteParagraphs.
void UnsafeDocumentModelEditor::DeleteSections(int32_t startSectionIndex, int32_t count) {
  auto item = std::make_unique<SectionsDeletedHistoryItem>(documentModel_->MainPieceTable());
  item->SectionIndex = startSectionIndex;
  item->DeletedSectionsCount = count;
  item->Execute();
  documentModel_->AddHistoryItem(std::move(item));
}

// The item's position comes from the first paragraph, and both paragraphs must still be alive when
// it executes. It goes to the history before Execute, so the history already owns it when the
// merge takes place.
void UnsafeDocumentModelEditor::MergeParagraphs(SimplePieceTable* pieceTable,
                                                SimpleParagraph* first, SimpleParagraph* second,
                                                bool useFirstParagraphStyle,
                                                CustomTableCell* cell) {
  auto item = std::make_unique<MergeParagraphsHistoryItem>(pieceTable);
  item->ParagraphIndex = first->Index();
  item->StartParagraph = first;
  item->EndParagraph = second;
  item->UseFirstParagraphStyle = useFirstParagraphStyle;
  item->SetTableCell(cell);
  documentModel_->AddHistoryItem(std::move(item))->Execute();
}

void UnsafeDocumentModelEditor::ReplaceParagraphRunWithSectionRun(
    SimplePieceTable* pieceTable, std::unique_ptr<SectionRun> sectionRun, int32_t runIndex) {
  const auto* mark = dynamic_cast<const ParagraphRun*>(pieceTable->Runs().GetItem(runIndex));
  // A run of any other kind is left alone. The section run passed in is then destroyed on return,
  // because this method owns it and nothing has taken it over.
  if (!mark) return;
  // Read before the swap, because the replaced run may be gone after SetItems and mark must not be
  // used from there on.
  const int32_t startIndex = mark->StartIndex();
  pieceTable->Runs().SetItems(runIndex, std::move(sectionRun));
  // The run list and the text buffer describe the same mark, so both have to change. One character
  // replaces another in place, which leaves the buffer's length and the start indices of later
  // runs as they were.
  pieceTable->TextBuffer().SetChar(startIndex, kSectionMark);
}

void UnsafeDocumentModelEditor::ReplaceSectionRunWithParagraphRun(SimplePieceTable* pieceTable,
                                                                  const SectionRun& sectionRun,
                                                                  int32_t runIndex) {
  // The new run is built before the swap because sectionRun may be the very run at runIndex. Its
  // start index is likewise read before ownership moves into the collection.
  std::unique_ptr<ParagraphRun> run = sectionRun.CreateParagraphRun();
  const int32_t startIndex = run->StartIndex();
  pieceTable->Runs().SetItems(runIndex, std::move(run));
  pieceTable->TextBuffer().SetChar(startIndex, kParagraphMark);
}

// The model.

SimpleDocumentModel::SimpleDocumentModel() = default;

SimpleDocumentModel::SimpleDocumentModel(float dpiX, float dpiY)
    : CustomDocumentModel(dpiX, dpiY) {}

SimpleDocumentModel::~SimpleDocumentModel() = default;

// The order matters: SubscribeOptionsEvents uses the formatting mark options without a null check,
// so CreateOptions must have run by then. ClearDocument then builds the default properties and
// styles through ClearDocumentCore.
void SimpleDocumentModel::CreateModel() {
  Initialize();
  SubscribeOptionsEvents();
  ClearDocument();
  SwitchToNormalHistory(false);
}

// The destructor is defaulted and does no ordered teardown of its own. This is the path that marks
// the start of destruction, disposes, and only then destroys the document objects.
void SimpleDocumentModel::DestroyModel() {
  BeginDestruction();
  DisposeCore();
  DestroyDocumentObjects();
}

SimpleDocumentCache& SimpleDocumentModel::Cache() const {
  return GetDocumentCache(this);
}

// Null before CreateDocumentObjects has set the content type and after DestroyDocumentObjects has
// cleared it. Code that can run at those times, such as ClearDocumentContent and GetPieceTables,
// checks the result.
SimplePieceTable* SimpleDocumentModel::MainPieceTable() const {
  return contentType_ ? static_cast<SimplePieceTable*>(contentType_->PieceTable()) : nullptr;
}

CustomPieceTable* SimpleDocumentModel::GetMainPart() const {
  return MainPieceTable();
}

std::unique_ptr<CustomDocumentModelDeferredChanges> SimpleDocumentModel::CreateDeferredChanges() {
  return std::make_unique<SimpleDocumentModelDeferredChanges>(this);
}

std::unique_ptr<CustomSectionCollection> SimpleDocumentModel::CreateSectionCollection() {
  return std::make_unique<SimpleSectionCollection>();
}

std::unique_ptr<CustomDocumentCapabilitiesOptions>
SimpleDocumentModel::CreateDocumentCapabilitiesOptions() {
  return std::make_unique<SimpleDocumentCapabilitiesOptions>();
}

std::unique_ptr<CustomDocumentCache> SimpleDocumentModel::CreateDocumentCache() {
  return std::make_unique<SimpleDocumentCache>();
}

// Undo is turned off only when capabilities exist and forbid it; with no capabilities object the
// model gets a working history. The setting is read at creation, so changing it later doesn't
// alter a history already made.
std::unique_ptr<DocumentHistory> SimpleDocumentModel::CreateDocumentHistory() {
  if (CustomDocumentModel::DocumentCapabilities() &&
      !CustomDocumentModel::DocumentCapabilities()->UndoAllowed())
    return std::make_unique<DisabledHistory>(this);
  return std::make_unique<RichTextDocumentHistory>(this);
}

std::unique_ptr<CustomSection> SimpleDocumentModel::CreateSection() {
  return std::make_unique<SimpleSection>(this);
}

std::unique_ptr<ContentTypeBase> SimpleDocumentModel::CreateMainContentType() {
  return std::make_unique<SimpleMainContentType>(this);
}

std::unique_ptr<SimpleFormattingMarkVisibilityOptions>
SimpleDocumentModel::CreateFormattingMarkVisibilityOptions() {
  return std::make_unique<SimpleFormattingMarkVisibilityOptions>();
}

HistoryItem* SimpleDocumentModel::AddHistoryItem(std::unique_ptr<HistoryItem> item) {
  return History()->Add(std::move(item));
}

void SimpleDocumentModel::CreateOptions() {
  CustomDocumentModel::CreateOptions();
  formattingMarkVisibilityOptions_ = CreateFormattingMarkVisibilityOptions();
}

// The handler captures this model, so the token must be kept: DestroyDocumentObjects uses it to
// unhook the handler before the options go.
void SimpleDocumentModel::SubscribeOptionsEvents() {
  CustomDocumentModel::SubscribeOptionsEvents();
  formattingMarkToken_ = formattingMarkVisibilityOptions_->Changed.Add(
      [this](void*, RichTextNotificationOptionsChangedArgs& args) {
        OnFormattingMarkVisibilityChanged(args.Actions());
      });
}

// The content type has to exist before the objects below it, since MainPieceTable() returns null
// until then. The insertion records are reset to that table and the selection is built on it.
void SimpleDocumentModel::CreateDocumentObjects() {
  CustomDocumentModel::CreateDocumentObjects();
  // The content-type list owns the content type.
  contentType_ = CreateMainContentType().release();
  unsafeEditor_ = std::make_unique<UnsafeDocumentModelEditor>(this);
  lastInsertedRunInfo_ = std::make_unique<LastInsertedRunInfo>();
  lastInsertedInlinePictureRunInfo_ = std::make_unique<LastInsertedInlinePictureRunInfo>();
  lastInsertedSeparatorRunInfo_ = std::make_unique<LastInsertedSeparatorRunInfo>();
  lastInsertedRunInfo_->Reset(MainPieceTable());
  lastInsertedInlinePictureRunInfo_->Reset(MainPieceTable());
  lastInsertedSeparatorRunInfo_->Reset(MainPieceTable());
  // Goes through the switch and not a plain assignment, so that the Changed handler, the structure
  // listener and the deferred baseline are set up with it.
  SwitchToSelectionCore(std::make_unique<SimpleSelection>(MainPieceTable()));
  imageCache_ = std::make_unique<ImageCache>();
}

void SimpleDocumentModel::DisposeDocumentObjects() {
  CustomDocumentModel::DisposeDocumentObjects();
  // Must precede the resets below, as the handlers are removed through the property objects
  // themselves.
  UnsubscribeDefaultPropertiesEvents();
  defaultCharacterProperties_.reset();
  defaultParagraphProperties_.reset();
  if (selection_) selection_->Changed.Remove(selectionChangedToken_);
  // The listener is a second view of the object that selection_ owns, so it is cleared before that
  // object is destroyed.
  selectionListener_ = nullptr;
  selection_.reset();
  paragraphStyles_.reset();
  characterStyles_.reset();
}

// Members that DisposeDocumentObjects has already released are reset again without effect, since
// resetting an empty unique_ptr does nothing.
void SimpleDocumentModel::DestroyDocumentObjects() {
  unsafeEditor_.reset();
  paragraphStyles_.reset();
  characterStyles_.reset();
  styleLinkManager_.reset();
  lastInsertedRunInfo_.reset();
  lastInsertedInlinePictureRunInfo_.reset();
  lastInsertedSeparatorRunInfo_.reset();
  if (formattingMarkVisibilityOptions_)
    formattingMarkVisibilityOptions_->Changed.Remove(formattingMarkToken_);
  formattingMarkVisibilityOptions_.reset();
  CustomDocumentModel::DestroyDocumentObjects();
  // Only cleared, not deleted, because the model doesn't own it. Doing so after the base call
  // keeps MainPieceTable() answering while the base destroys its objects.
  contentType_ = nullptr;
  // After the stories, whose pictures refer to it.
  imageCache_.reset();
}

void SimpleDocumentModel::SubscribeDefaultPropertiesEvents() {
  // A change to the document defaults can reach any run, so the affected range is the widest one.
  // INT32_MAX stands for an open end and isn't an index of a real run.
  auto wholeStory = [](void*, ObtainAffectedRangeEventArgs& args) {
    args.SetStart(0);
    args.SetEnd(INT32_MAX);
  };
  if (defaultCharacterProperties_)
    defaultCharacterRangeToken_ =
        defaultCharacterProperties_->OnObtainAffectedRange.Add(wholeStory);
  if (defaultParagraphProperties_)
    defaultParagraphRangeToken_ =
        defaultParagraphProperties_->OnObtainAffectedRange.Add(wholeStory);
}

// The tokens belong to the property objects that exist now, so call this before those are replaced
// or released. The null checks cover the first CreateDefaultProperties, when there are none yet.
void SimpleDocumentModel::UnsubscribeDefaultPropertiesEvents() {
  if (defaultCharacterProperties_)
    defaultCharacterProperties_->OnObtainAffectedRange.Remove(defaultCharacterRangeToken_);
  if (defaultParagraphProperties_)
    defaultParagraphProperties_->OnObtainAffectedRange.Remove(defaultParagraphRangeToken_);
}

void SimpleDocumentModel::ClearDocumentContent() {
  if (SimplePieceTable* main = MainPieceTable()) main->Clear();
  CustomDocumentModel::ClearDocumentContent();
  ResetMerging();
  // Done last, after the stories have been emptied, because their pictures refer to images in this
  // cache.
  if (imageCache_) imageCache_->Clear();
}

// If an equal image is already cached, the one passed in is destroyed on return and the reference
// points to the cached one. Inserting the same picture twice thus gives two references to one
// stored image. Otherwise the cache takes ownership, reusing the checksum computed here.
std::unique_ptr<OfficeImageReference> SimpleDocumentModel::CreateImage(
    std::unique_ptr<OfficeImage> image) {
  const int32_t crc = image->CalculateCrc32();
  // Two pictures with the same CRC-32 but other bytes stay two pictures.
  OfficeImage* cached = imageCache_->FindImage(crc, *image);
  if (!cached) cached = imageCache_->AddImage(std::move(image), crc);
  return std::make_unique<OfficeImageReference>(imageCache_.get(), cached);
}

std::unique_ptr<OfficeImageReference> SimpleDocumentModel::CreateImage(core::Stream& stream) {
  std::unique_ptr<OfficeImage> image = OfficeImage::CreateImage(stream);
  // Checked here because the other overload uses the image without a null test.
  if (!image) RaiseUnsupportedFormat();
  return CreateImage(std::move(image));
}

// The default properties must exist before their initial indices are set, and the base class
// clears its part before anything is rebuilt.
void SimpleDocumentModel::ClearDocumentCore() {
  CustomDocumentModel::ClearDocumentCore();
  CreateDefaultProperties();
  InitializeDefaultProperties();
  CreateDocumentSettings();
  CreateStyles();
}

void SimpleDocumentModel::CreateDefaultProperties() {
  UnsubscribeDefaultPropertiesEvents();
  defaultParagraphProperties_ = std::make_unique<ParagraphProperties>(this);
  defaultCharacterProperties_ = std::make_unique<CharacterProperties>(this);
  SubscribeDefaultPropertiesEvents();
}

void SimpleDocumentModel::InitializeDefaultProperties() {
  defaultParagraphProperties_->SetIndexInitial(1);
  defaultCharacterProperties_->SetIndexInitial(1);
}

void SimpleDocumentModel::CreateStyles() {
  // The links go first: they refer to the styles being replaced.
  styleLinkManager_ = std::make_unique<StyleLinkManager>(this);
  characterStyles_ = std::make_unique<CharacterStyleCollection>(this);
  paragraphStyles_ = std::make_unique<ParagraphStyleCollection>(this);
}

std::unique_ptr<IndexChangedHistoryItemCore>
SimpleDocumentModel::CreateCharacterPropertiesChangedHistoryItem() {
  return std::make_unique<IndexChangedHistoryItem>(MainPart(), defaultCharacterProperties_.get());
}

std::unique_ptr<IndexChangedHistoryItemCore>
SimpleDocumentModel::CreateParagraphPropertiesChangedHistoryItem() {
  return std::make_unique<IndexChangedHistoryItem>(MainPart(), defaultParagraphProperties_.get());
}

// Passes null where CreateDocumentObjects passes the main piece table, so the record no longer
// names any table. The null check allows a call before the record is made or after it is
// destroyed.
void SimpleDocumentModel::ResetMerging() {
  if (lastInsertedRunInfo_) lastInsertedRunInfo_->Reset(nullptr);
}

// Passes the same test to all three insertion records, so that none goes on pointing to an item
// the test reports as freed. A new record that remembers a history item has to be added here.
void SimpleDocumentModel::ForgetHistoryItems(const std::function<bool(const HistoryItem*)>& freed) {
  if (lastInsertedRunInfo_) lastInsertedRunInfo_->ForgetHistoryItem(freed);
  if (lastInsertedInlinePictureRunInfo_)
    lastInsertedInlinePictureRunInfo_->ForgetHistoryItem(freed);
  if (lastInsertedSeparatorRunInfo_) lastInsertedSeparatorRunInfo_->ForgetHistoryItem(freed);
}

// Searches the list built without unreferenced tables, so an active table that nothing refers to
// any more counts as not valid, even if it still exists.
bool SimpleDocumentModel::ValidateActivePieceTable() {
  const std::vector<CustomPieceTable*> pieceTables = GetPieceTables(false);
  return std::find(pieceTables.begin(), pieceTables.end(), GetActivePieceTableCore()) !=
         pieceTables.end();
}

// The base list comes first and the main table then appends its own entries to the same vector.
// Before the main table exists the result is the base list alone.
std::vector<CustomPieceTable*> SimpleDocumentModel::GetPieceTables(bool includeUnreferenced) {
  std::vector<CustomPieceTable*> result = CustomDocumentModel::GetPieceTables(includeUnreferenced);
  if (SimplePieceTable* main = MainPieceTable()) main->AddPieceTables(result, includeUnreferenced);
  return result;
}

namespace {

// The models whose stories' cache resets are held, with the reset owed at the end. Kept
// beside the models rather than in them: holding is rare, and the check costs one atomic
// read while nothing is held.
struct HeldFormattingCacheReset {
  // Counts nested holds on one model; the entry is removed when it falls back to 0.
  int32_t level = 0;
  bool owed = false;
  // Has a meaning only while owed is true. The initial value is overwritten by the first reset
  // that is held back.
  ResetFormattingCacheType type = ResetFormattingCacheType::All;
};
std::mutex heldResetsMutex;
// The number of models in the map, not of nested holds. It changes only under the mutex, but is
// read without it as a quick test.
std::atomic<int32_t> heldResetModels{0};
std::unordered_map<const CustomDocumentModel*, HeldFormattingCacheReset>& HeldResets() {
  static std::unordered_map<const CustomDocumentModel*, HeldFormattingCacheReset> held;
  return held;
}

// True when the model's resets are held: the reset is owed instead (a second kind makes it
// a reset of all).
bool HoldFormattingCacheReset(const CustomDocumentModel* model, ResetFormattingCacheType type) {
  if (heldResetModels.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard<std::mutex> lock(heldResetsMutex);
  auto found = HeldResets().find(model);
  if (found == HeldResets().end()) return false;
  HeldFormattingCacheReset& held = found->second;
  // The first held reset sets the type, and a repeat of the same type keeps it. If X is owed and Y
  // arrives, the type becomes All, and from then on it stays All, because any narrower type
  // differs from it.
  held.type = !held.owed || held.type == type ? type : ResetFormattingCacheType::All;
  held.owed = true;
  return true;
}

}  // namespace

// Runs work in an update batch during which this model's cache resets are merged into one at most.
// Other models aren't affected. Calls may nest, and only the outermost one carries out the owed
// reset.
void WithHeldFormattingCacheResets(CustomDocumentModel& model, const std::function<void()>& work) {
  {
    std::lock_guard<std::mutex> lock(heldResetsMutex);
    // The index operator creates an entry at level 0 for a new model, so only the first hold
    // raises the model count. Two nested holds give level 2 and a count of 1.
    if (HeldResets()[&model].level++ == 0) heldResetModels.fetch_add(1, std::memory_order_release);
  }
  // The owed reset runs before the batch ends, so that its end lays out with fresh caches.
  const auto release = [&model] {
    HeldFormattingCacheReset held;
    {
      std::lock_guard<std::mutex> lock(heldResetsMutex);
      auto found = HeldResets().find(&model);
      // An inner hold ends here and leaves the owed reset to the outer one: level 2 drops to 1 and
      // the entry stays.
      if (--found->second.level > 0) return;
      // The state is copied out and the entry erased before the reset runs. With the entry still
      // there, the reset would be held again and not carried out. The lock is also dropped first,
      // since the reset may take the same mutex, which isn't recursive.
      held = found->second;
      HeldResets().erase(found);
      heldResetModels.fetch_sub(1, std::memory_order_release);
    }
    if (held.owed) model.ResetDocumentFormattingCaches(held.type);
  };
  model.BeginUpdate();
  try {
    work();
  } catch (...) {
    // A failure in work doesn't cancel the owed reset: edits made before the exception may have
    // left caches stale.
    release();
    model.EndUpdate();
    throw;
  }
  release();
  model.EndUpdate();
}

// While the model is held this only notes the type and returns, so callers can't count on fresh
// caches straight after the call. Unreferenced tables are included, since they keep caches too.
void SimpleDocumentModel::ResetDocumentFormattingCaches(ResetFormattingCacheType type) {
  if (HoldFormattingCacheReset(this, type)) return;
  for (CustomPieceTable* pieceTable : GetPieceTables(true))
    static_cast<SimplePieceTable*>(pieceTable)->ResetFormattingCaches(type);
}

std::unique_ptr<CharacterFormattingBase> SimpleDocumentModel::CreateEmptyCharacterFormatting() {
  return std::make_unique<CharacterFormattingBase>(
      MainPart(), CharacterFormattingOptions::EmptyOptions(),
      &Cache().GetCharacterFormattingInfoCache().DefaultItem(), this);
}

std::unique_ptr<ParagraphFormattingBase> SimpleDocumentModel::CreateEmptyParagraphFormatting() {
  return std::make_unique<ParagraphFormattingBase>(
      MainPart(), ParagraphFormattingOptions::EmptyOptions(),
      &Cache().GetParagraphFormattingInfoCache().DefaultItem(), this);
}

void SimpleDocumentModel::ResetCharacterFormatting(CharacterFormattingBase& formatting) {
  formatting.CopyFrom(Cache().GetCharacterFormattingInfoCache().DefaultItem(),
                      CharacterFormattingOptions::EmptyOptions());
}

void SimpleDocumentModel::ResetParagraphFormatting(ParagraphFormattingBase& formatting) {
  formatting.ReplaceInfo(Cache().GetParagraphFormattingInfoCache().DefaultItem(),
                         ParagraphFormattingOptions::EmptyOptions());
}

void SimpleDocumentModel::ResetSpellCheck(CustomPieceTable* pieceTable, int32_t startRunIndex,
                                          int32_t endRunIndex, bool formattingOnly) {
  using A = DocumentModelChangeAction;
  DocumentModelChangeActions actions{A::Redraw, A::ResetSecondaryLayout, A::ResetSelectionLayout};
  // Word checking is repeated only when more than formatting has changed; a pure formatting change
  // keeps the unchecked intervals and just refreshes the layout and the screen.
  if (!formattingOnly) actions.Include(A::ResetUncheckedIntervals);
  BeginUpdate();
  try {
    pieceTable->ApplyChangesCore(actions, startRunIndex, endRunIndex);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void SimpleDocumentModel::ResetSpellCheck(int32_t startRunIndex, int32_t endRunIndex,
                                          bool formattingOnly) {
  ResetSpellCheck(GetActivePieceTableCore(), startRunIndex, endRunIndex, formattingOnly);
}

void SimpleDocumentModel::ResetUncheckedSpellIntervals() {
  for (CustomPieceTable* pieceTable : GetPieceTables(false))
    static_cast<SimplePieceTable*>(pieceTable)->ResetUncheckedIntervals();
}

// The old selection is unhooked while it is still alive, then replaced. Passing null is allowed
// and leaves the model with no listener and no handler.
void SimpleDocumentModel::SwitchToSelectionCore(std::unique_ptr<SimpleSelection> selection) {
  if (selection_) selection_->Changed.Remove(selectionChangedToken_);
  selectionListener_ = nullptr;
  selection_ = std::move(selection);
  selectionListener_ = dynamic_cast<IDocumentModelStructureChangedListener*>(selection_.get());
  if (selection_)
    selectionChangedToken_ =
        selection_->Changed.Add([this](void*, EventArgs&) { OnSelectionChangedCore(); });
  // Takes the new selection's length as the baseline, so the switch during an update isn't itself
  // seen as a change of length.
  if (DeferredChanges()) DeferredChanges()->StoreSelectionLength();
}

// The inner event is raised at once in either case. The public one is raised here only outside an
// update; within one, a RaiseSelectionChanged action is recorded in its place, so several moves in
// a batch need not each notify.
void SimpleDocumentModel::OnSelectionChangedCore() {
  if (!OnInnerSelectionChanged.Empty()) OnInnerSelectionChanged.Invoke(this, EventArgs::Empty());
  if (!IsUpdateLocked()) {
    if (!OnSelectionChanged.Empty()) OnSelectionChanged.Invoke(this, EventArgs::Empty());
    return;
  }
  using A = DocumentModelChangeAction;
  DocumentModelChangeActions actions{A::ResetSelectionLayout, A::ResetCaretInputPositionFormatting,
                                     A::RaiseSelectionChanged, A::ForceResetHorizontalRuler,
                                     A::ForceResetVerticalRuler};
  // A caret that moves with length 0 before and after needs no redraw. Going from 5 to 0 does, to
  // remove the old highlight, and so does moving a stretch of 5, caught by the second test because
  // the length is unchanged.
  if (DeferredChanges()->SelectionLengthChanged() || selection_->Length() != 0)
    actions.Include(A::Redraw);
  GetActivePieceTableCore()->ApplyChangesCore(actions, -1, -1);
}

// Other formatting mark options don't alter which text is shown as hidden, so they skip the costly
// pass over all tables and the full layout reset.
void SimpleDocumentModel::OnFormattingMarkVisibilityChanged(const RichTextOptionsActions& actions) {
  if (!actions.Contains(RichTextOptionsAction::HiddenText) &&
      !actions.Contains(RichTextOptionsAction::ShowHiddenText))
    return;
  RefreshShowHiddenText();
}

void SimpleDocumentModel::RefreshShowHiddenText() {
  using A = DocumentModelChangeAction;
  BeginUpdate();
  try {
    const bool show = formattingMarkVisibilityOptions_->ShowHiddenText();
    // Unreferenced tables get the setting too, so they agree with the rest if they come into use
    // later. The layout change is then applied once, through the main table, over the whole run
    // range.
    for (CustomPieceTable* pieceTable : GetPieceTables(true))
      static_cast<SimplePieceTable*>(pieceTable)->SetShowHiddenText(show);
    MainPieceTable()->ApplyChangesCore(
        {A::Redraw, A::ResetAllPrimaryLayout, A::ResetSelectionLayout,
         A::ResetCaretInputPositionFormatting, A::ForceResetHorizontalRuler,
         A::ForceResetVerticalRuler},
        0, INT32_MAX);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// The structure notifications belong to the full model.

void SimpleDocumentModel::OnParagraphInserted(CustomPieceTable*, int32_t, int32_t, int32_t,
                                              TableCell*, bool, int32_t, int32_t) {
  // This and the handlers after it raise an error and don't ignore the call, so a model that is to
  // receive structure changes must override them.
  RaiseNotImplemented(u"");
}
void SimpleDocumentModel::OnParagraphRemoved(CustomPieceTable*, int32_t, int32_t, int32_t,
                                             int32_t) {
  RaiseNotImplemented(u"");
}
void SimpleDocumentModel::OnParagraphMerged(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) {
  RaiseNotImplemented(u"");
}
void SimpleDocumentModel::OnRunInserted(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) {
  RaiseNotImplemented(u"");
}
void SimpleDocumentModel::OnRunRemoved(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) {
  RaiseNotImplemented(u"");
}
void SimpleDocumentModel::OnRunSplit(CustomPieceTable*, int32_t, int32_t, int32_t) {
  RaiseNotImplemented(u"");
}
void SimpleDocumentModel::OnRunJoined(CustomPieceTable*, int32_t, int32_t, int32_t, int32_t) {
  RaiseNotImplemented(u"");
}
void SimpleDocumentModel::OnRunMerged(CustomPieceTable*, int32_t, int32_t, int32_t) {
  RaiseNotImplemented(u"");
}
void SimpleDocumentModel::OnRunUnmerged(CustomPieceTable*, int32_t, int32_t, int32_t) {
  RaiseNotImplemented(u"");
}
void SimpleDocumentModel::OnFieldRemoved(CustomPieceTable*, int32_t) {
  RaiseNotImplemented(u"");
}
void SimpleDocumentModel::OnFieldInserted(CustomPieceTable*, int32_t) {
  RaiseNotImplemented(u"");
}
void SimpleDocumentModel::OnBeginMultipleRunSplit(CustomPieceTable*) {
  RaiseNotImplemented(u"");
}
void SimpleDocumentModel::OnEndMultipleRunSplit(CustomPieceTable*) {
  RaiseNotImplemented(u"");
}

}  // namespace qv::wp
