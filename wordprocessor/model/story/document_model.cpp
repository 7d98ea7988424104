// The full document model: cache set, numbering, batches and set-content mode, the
// fan-out of structure notifications, reading and writing.
#include "wordprocessor/model/story/document_model.h"

#include <algorithm>

#include "platform/threading/ui_thread.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/base/hyphenation_service.h"
#include "wordprocessor/model/base/import_export_helpers.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/fields/field_calculator.h"
#include "wordprocessor/model/fields/field_interfaces.h"
#include "wordprocessor/model/fields/field_updater.h"
#include "wordprocessor/model/fields/mail_merge_data_controller.h"
#include "wordprocessor/model/fields/mail_merge_data_service.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/options/view_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/search_context.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

DocumentModel::DocumentModel() = default;

DocumentModel::DocumentModel(float dpiX, float dpiY) : SimpleDocumentModel(dpiX, dpiY) {}

DocumentModel::~DocumentModel() = default;

// Options.

DocumentCapabilitiesOptions* DocumentModel::DocumentCapabilities() const {
  return static_cast<DocumentCapabilitiesOptions*>(CustomDocumentModel::DocumentCapabilities());
}

FormattingMarkVisibilityOptions& DocumentModel::GetFormattingMarkVisibilityOptions() const {
  return static_cast<wp::FormattingMarkVisibilityOptions&>(FormattingMarkVisibilityOptions());
}

std::unique_ptr<CustomDocumentCapabilitiesOptions>
DocumentModel::CreateDocumentCapabilitiesOptions() {
  return std::make_unique<DocumentCapabilitiesOptions>();
}

std::unique_ptr<SimpleFormattingMarkVisibilityOptions>
DocumentModel::CreateFormattingMarkVisibilityOptions() {
  return std::make_unique<wp::FormattingMarkVisibilityOptions>();
}

void DocumentModel::CreateOptions() {
  SimpleDocumentModel::CreateOptions();
  editingOptions_ = std::make_unique<RichTextEditingOptions>();
  copyPasteOptions_ = std::make_unique<CopyPasteOptions>();
  clipboardFormatOptions_ = std::make_unique<DataFormatOptions>();
  fieldOptions_ = std::make_unique<FieldOptions>();
  mailMergeOptions_ = std::make_unique<RichTextMailMergeOptions>();
  variables_ = std::make_unique<DocumentVariableCollection>(this);
  documentSaveOptions_ = std::make_unique<DocumentSaveOptions>();
  layoutOptions_ = std::make_unique<RichTextLayoutOptions>();
  documentImportOptions_ = std::make_unique<RichTextDocumentImportOptions>();
  documentExportOptions_ = std::make_unique<RichTextDocumentExportOptions>();
  bookmarkOptions_ = std::make_unique<BookmarkOptions>();
  rangePermissionOptions_ = std::make_unique<RangePermissionOptions>();
  searchOptions_ = std::make_unique<DocumentSearchOptions>();
  authenticationOptions_ = std::make_unique<AuthenticationOptions>();
  tableOptions_ = std::make_unique<TableOptions>();
  autoCorrectOptions_ = std::make_unique<AutoCorrectOptions>();
  behaviorOptions_ = std::make_unique<RichTextBehaviorOptions>();
  printingOptions_ = std::make_unique<PrintingOptions>();
  spellCheckerOptions_ = std::make_unique<SpellCheckerOptions>();
}

void DocumentModel::SubscribeOptionsEvents() {
  SimpleDocumentModel::SubscribeOptionsEvents();
  layoutOptionsToken_ =
      layoutOptions_->Changed.Add([this](void*, RichTextNotificationOptionsChangedArgs& args) {
        OnLayoutOptionsChanged(args.Actions());
      });
  tableOptionsToken_ =
      tableOptions_->Changed.Add([this](void*, RichTextNotificationOptionsChangedArgs& args) {
        OnTableOptionsChanged(args.Actions());
      });
}

void DocumentModel::OnLayoutOptionsChanged(const RichTextOptionsActions& actions) {
  if (!actions.Contains(RichTextOptionsAction::AllowTablesToExtendIntoMargins) &&
      !actions.Contains(RichTextOptionsAction::MatchHorizontalTableIndentsToTextEdge))
    return;
  using A = DocumentModelChangeAction;
  BeginUpdate();
  try {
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

void DocumentModel::OnTableOptionsChanged(const RichTextOptionsActions& actions) {
  if (actions.Contains(RichTextOptionsAction::GridLines)) RefreshShowHiddenText();
}

bool DocumentModel::GetUseFontSubstitution() const {
  return behaviorOptions_ && behaviorOptions_->UseFontSubstitution();
}

void DocumentModel::DestroyOptions() {
  if (layoutOptions_) layoutOptions_->Changed.Remove(layoutOptionsToken_);
  if (tableOptions_) tableOptions_->Changed.Remove(tableOptionsToken_);
  editingOptions_.reset();
  copyPasteOptions_.reset();
  clipboardFormatOptions_.reset();
  fieldOptions_.reset();
  mailMergeOptions_.reset();
  documentSaveOptions_.reset();
  layoutOptions_.reset();
  documentImportOptions_.reset();
  documentExportOptions_.reset();
  bookmarkOptions_.reset();
  rangePermissionOptions_.reset();
  searchOptions_.reset();
  authenticationOptions_.reset();
  tableOptions_.reset();
  autoCorrectOptions_.reset();
  behaviorOptions_.reset();
  printingOptions_.reset();
  spellCheckerOptions_.reset();
}

// Document objects.

std::unique_ptr<CustomDocumentCache> DocumentModel::CreateDocumentCache() {
  return std::make_unique<DocumentCache>();
}

std::unique_ptr<ContentTypeBase> DocumentModel::CreateMainContentType() {
  return std::make_unique<MainContentType>(this);
}

void DocumentModel::CreateDocumentObjects() {
  SimpleDocumentModel::CreateDocumentObjects();
  numberingLists_ = std::make_unique<NumberingListCollection>();
  abstractNumberingLists_ = std::make_unique<AbstractNumberingListCollection>();
  abstractNumberingListIdProvider_ = std::make_unique<AbstractNumberingListIdProvider>(this);
  numberingListIdProvider_ = std::make_unique<NumberingListIdProvider>(this);
  protectionProperties_ = std::make_unique<DocumentProtectionProperties>(this);
  CreateDefaultTableProperties();
  tableBorderInfoRepository_ = std::make_unique<BorderInfoRepository>(GetUnitConverter());
  floatingObjectBorderInfoRepository_ = std::make_unique<BorderInfoRepository>(GetUnitConverter());
  lastInsertedFloatingObjectAnchorRunInfo_ =
      std::make_unique<LastInsertedFloatingObjectAnchorRunInfo>();
  lastInsertedFloatingObjectAnchorRunInfo_->Reset(MainPieceTable());
  headers_ = std::make_unique<HeaderCollection>();
  footers_ = std::make_unique<FooterCollection>();
  footNotes_ = std::make_unique<FootNoteCollection>();
  endNotes_ = std::make_unique<EndNoteCollection>();
  activePieceTable_ = MainPart();
  activeSectionIndex_ = -1;
  CreateMailMergeObjects();
  // Protection governs the whole document.
  protectionProperties_->OnObtainAffectedRange.Add([](void*, ObtainAffectedRangeEventArgs& args) {
    args.SetStart(0);
    args.SetEnd(INT32_MAX);
  });
}

std::unique_ptr<CustomSection> DocumentModel::CreateSection() {
  return std::make_unique<Section>(this);
}

bool DocumentModel::IsDocumentProtectionEnabled() const {
  return protectionProperties_ && protectionProperties_->EnforceProtection() &&
         protectionProperties_->ProtectionType() == DocumentProtectionType::ReadOnly;
}

void DocumentModel::DestroyDocumentObjects() {
  searchContext_.reset();
  internalApi_.reset();
  lineNumberRun_.reset();
  // Headers, footers and notes leave the content-type list before the base frees what is
  // left in it.
  lastInsertedFloatingObjectAnchorRunInfo_.reset();
  headers_.reset();
  footers_.reset();
  footNotes_.reset();
  endNotes_.reset();
  protectionProperties_.reset();
  mailMergeProperties_.reset();
  // The registered service may outlive the adapter it reads.
  if (mailMergeDataService_) mailMergeDataService_->DestroyDataController();
  mailMergeDataController_.reset();
  documentSettings_.reset();
  encryptionProperties_.reset();
  defaultTableRowProperties_.reset();
  defaultTableCellProperties_.reset();
  defaultTableProperties_.reset();
  tableBorderInfoRepository_.reset();
  floatingObjectBorderInfoRepository_.reset();
  numberingListStyles_.reset();
  // Their properties are bound to the main story.
  tableCellStyles_.reset();
  tableStyles_.reset();
  numberingListIdProvider_.reset();
  // The numbering lists' reference levels point into the abstract lists.
  numberingLists_.reset();
  abstractNumberingLists_.reset();
  abstractNumberingListIdProvider_.reset();
  DestroyOptions();
  SimpleDocumentModel::DestroyDocumentObjects();
}

void DocumentModel::ClearDocumentContent() {
  // The header, footer and note stories go: none of them may stay active.
  activePieceTable_ = MainPart();
  activeSectionIndex_ = -1;
  if (headers_) headers_->Clear();
  if (footers_) footers_->Clear();
  if (footNotes_) footNotes_->Clear();
  if (endNotes_) endNotes_->Clear();
  SimpleDocumentModel::ClearDocumentContent();
  // The cache set is new: the default item again.
  if (protectionProperties_) protectionProperties_->SetIndexInitial(0);
  if (defaultTableProperties_) CreateDefaultTableProperties();
  if (abstractNumberingListIdProvider_) abstractNumberingListIdProvider_->Reset();
  if (numberingListIdProvider_) numberingListIdProvider_->Reset();
  if (numberingLists_) numberingLists_->Clear();
  if (abstractNumberingLists_) abstractNumberingLists_->Clear();
}

void DocumentModel::CreateDefaultTableProperties() {
  // Index 1 of each options cache: every use bit.
  defaultTableProperties_ = std::make_unique<TableProperties>(MainPart());
  defaultTableProperties_->SetIndexInitial(1);
  defaultTableCellProperties_ = std::make_unique<TableCellProperties>(MainPart(), nullptr);
  defaultTableCellProperties_->SetIndexInitial(1);
  defaultTableRowProperties_ = std::make_unique<TableRowProperties>(MainPart());
  defaultTableRowProperties_->SetIndexInitial(1);
}

void DocumentModel::CreateStyles() {
  SimpleDocumentModel::CreateStyles();
  numberingListStyles_ = std::make_unique<NumberingListStyleCollection>(this);
  tableStyles_ = std::make_unique<TableStyleCollection>(this, true);
  tableCellStyles_ = std::make_unique<TableCellStyleCollection>(this, true);
}

void DocumentModel::AddAbstractNumberingListUsingHistory(
    std::unique_ptr<AbstractNumberingList> list) {
  auto* pieceTable = static_cast<SimplePieceTable*>(GetActivePieceTableCore());
  BeginUpdate();
  try {
    AddHistoryItem(
        std::make_unique<AddAbstractNumberingListHistoryItem>(pieceTable, std::move(list)))
        ->Execute();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void DocumentModel::AddNumberingListUsingHistory(std::unique_ptr<NumberingList> list) {
  auto* pieceTable = static_cast<SimplePieceTable*>(GetActivePieceTableCore());
  BeginUpdate();
  try {
    AddHistoryItem(std::make_unique<AddNumberingListHistoryItem>(pieceTable, std::move(list)))
        ->Execute();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void DocumentModel::DeleteDefaultNumberingList(const NumberingListCollection& numberingLists) {
  if (numberingLists.Count() > 0 && numberingLists_->Count() > 0) numberingLists_->Delete(0);
}

void DocumentModel::NotifyNumberingListParagraphAdded(int32_t index) {
  if (index >= 0 && index < numberingLists_->Count())
    numberingLists_->GetItem(index)->OnParagraphAdded();
}

void DocumentModel::NotifyNumberingListParagraphRemoved(int32_t index) {
  if (index >= 0 && index < numberingLists_->Count())
    numberingLists_->GetItem(index)->OnParagraphRemoved();
}

std::unique_ptr<NumberingListCountersCalculator>
DocumentModel::CreateNumberingListCountersCalculator(AbstractNumberingList* list) {
  return std::make_unique<NumberingListCountersCalculator>(list);
}

int32_t DocumentModel::GetAbstractNumberingListIndex(DocumentModel* target,
                                                     int32_t sourceListIndex) {
  const int32_t id = numberingLists_->GetItem(sourceListIndex)->GetAbstractNumberingList()->Id();
  AbstractNumberingListCollection& targetLists = target->AbstractNumberingLists();
  for (int32_t i = 0; i < targetLists.Count(); ++i)
    if (targetLists.GetItem(i)->Id() == id) return i;
  CreateAbstractNumberingList(target, id, sourceListIndex);
  return targetLists.Count() - 1;
}

void DocumentModel::CreateAbstractNumberingList(DocumentModel* target, int32_t numberingListId,
                                                int32_t sourceListIndex) {
  auto list = std::make_unique<AbstractNumberingList>(target);
  AbstractNumberingList* added = list.get();
  target->AddAbstractNumberingListUsingHistory(std::move(list));
  added->CopyFrom(*numberingLists_->GetItem(sourceListIndex)->GetAbstractNumberingList());
  added->SetId(numberingListId);
}

bool DocumentModel::CheckIsOverrideEquals(NumberingList& target, NumberingList& source) {
  const ListLevelCollection& targetLevels = target.OwnLevels();
  const ListLevelCollection& sourceLevels = source.OwnLevels();
  if (targetLevels.Count() != sourceLevels.Count()) return false;
  for (int32_t i = 0; i < targetLevels.Count(); ++i) {
    AbstractListLevel* t = targetLevels.GetItem(i);
    AbstractListLevel* s = sourceLevels.GetItem(i);
    if (t->OverrideStart() != s->OverrideStart() || t->NewStart() != s->NewStart()) return false;
  }
  return true;
}

int32_t DocumentModel::GetNumberingListIndex(CustomDocumentModel* targetModel,
                                             int32_t sourceListIndex,
                                             int32_t maxNumberingListIndex) {
  auto* target = dynamic_cast<DocumentModel*>(targetModel);
  if (!target) return -1;
  const int32_t abstractIndex = GetAbstractNumberingListIndex(target, sourceListIndex);
  NumberingList* source = numberingLists_->GetItem(sourceListIndex);
  const int32_t id = target->AbstractNumberingLists().GetItem(abstractIndex)->Id();
  NumberingListCollection& targetLists = target->NumberingLists();
  const int32_t last = std::min(maxNumberingListIndex, targetLists.Count() - 1);
  for (int32_t i = 0; i <= last; ++i) {
    NumberingList* candidate = targetLists.GetItem(i);
    if (candidate->GetAbstractNumberingList()->Id() == id &&
        CheckIsOverrideEquals(*candidate, *source))
      return i;
  }
  auto copy = std::make_unique<NumberingList>(target, 9, abstractIndex);
  NumberingList* added = copy.get();
  added->CopyFrom(*source);
  target->AddNumberingListUsingHistory(std::move(copy));
  added->SetId(targetLists.Count());
  return targetLists.Count() - 1;
}

// The built model.

namespace document_model_impl {

// The main story as a full story (null in a model whose stories are simpler).
PieceTable* MainStory(const DocumentModel& model) {
  return AsFullStory(model.MainPart());
}

class BuiltDocumentModel final : public DocumentModel {
 public:
  BuiltDocumentModel() { CreateModel(); }
  ~BuiltDocumentModel() override { DestroyModel(); }
};

}  // namespace document_model_impl

std::unique_ptr<DocumentModel> DocumentModel::CreateNew() {
  return std::make_unique<document_model_impl::BuiltDocumentModel>();
}

DocumentModelDeferredChanges* DocumentModel::DeferredChanges() const {
  return static_cast<DocumentModelDeferredChanges*>(CustomDocumentModel::DeferredChanges());
}

bool DocumentModel::Modified() const {
  return History() && History()->Modified();
}

void DocumentModel::SetModified(bool value) {
  if (History()) History()->SetModified(value);
}

bool DocumentModel::IsEmpty() const {
  return MainPart()->IsEmpty() && Sections()->Count() == 1 &&
         !static_cast<Section*>(Sections()->Items(0))->GetHasNonEmptyHeadersOrFooters();
}

bool DocumentModel::IsSetContentMode() const {
  const DocumentModelDeferredChanges* changes = DeferredChanges();
  return changes && changes->IsSetContentMode();
}

std::unique_ptr<CustomDocumentModelDeferredChanges> DocumentModel::CreateDeferredChanges() {
  return std::make_unique<DocumentModelDeferredChanges>(this);
}

std::unique_ptr<CustomInternalAPI> DocumentModel::CreateInternalAPI() {
  return std::make_unique<wp::InternalAPI>(this);
}

std::unique_ptr<wp::SearchContext> DocumentModel::CreateSearchContext() {
  return std::make_unique<wp::SearchContext>(document_model_impl::MainStory(*this));
}

void DocumentModel::Initialize() {
  SimpleDocumentModel::Initialize();
  AddServices();
  internalApi_ = CreateInternalAPI();
  searchContext_ = CreateSearchContext();
}

void DocumentModel::BeforeClearDocument() {
  SimpleDocumentModel::BeforeClearDocument();
  lineNumberRun_.reset();
}

void DocumentModel::AfterClearDocument() {
  SimpleDocumentModel::AfterClearDocument();
  UnsafeEditor().InsertFirstParagraph(SimpleDocumentModel::MainPieceTable());
  UnsafeEditor().InsertFirstSection();
  // The old selection's positions (and perhaps its story) are gone: a new one of the same
  // kind starts the main story.
  if (dynamic_cast<EmptySelection*>(Selection()))
    SwitchToEmptySelection();
  else
    SwitchToNormalSelection();
  RecreateLineNumberRun();
}

void DocumentModel::RecreateLineNumberRun() {
  lineNumberRun_.reset();
  SimplePieceTable* story = SimpleDocumentModel::MainPieceTable();
  if (!story || story->Paragraphs().Count() == 0) return;
  lineNumberRun_ = std::make_unique<LineNumberCommonRun>(story->Paragraphs().GetItem(0), 0, 1);
  const int32_t styleIndex = CharacterStyles().GetStyleIndexByName(u"Line Number");
  lineNumberRun_->SetCharacterStyleIndexCore(styleIndex >= 0 ? styleIndex : 0);
}

void DocumentModel::ResetDocumentFormattingCaches(ResetFormattingCacheType type) {
  SimpleDocumentModel::ResetDocumentFormattingCaches(type);
  using T = ResetFormattingCacheType;
  if (type == T::Paragraph || type == T::All) ParagraphStyles().ResetCachedIndices(type);
  if (type == T::Character || type == T::All) CharacterStyles().ResetCachedIndices(type);
  if (tableStyles_) tableStyles_->ResetCachedIndices(type);
  if (lineNumberRun_) lineNumberRun_->ResetCachedIndices(type);
}

std::unique_ptr<CustomPieceTable> DocumentModel::CreatePieceTable(ContentTypeBase* contentType) {
  return std::make_unique<PieceTable>(this, contentType);
}

int32_t DocumentModel::LookupSectionIndexByParagraphIndex(int32_t paragraphIndex) {
  CustomSectionCollection* sections = Sections();
  int32_t low = 0;
  int32_t high = sections->Count();
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (sections->Items(middle)->LastParagraphIndex() < paragraphIndex)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

// Changes and batches.

void DocumentModel::InvalidateDocumentLayout() {
  using A = DocumentModelChangeAction;
  ApplyChangesCore(GetActivePieceTableCore(),
                   {A::Redraw, A::ResetAllPrimaryLayout, A::ResetSecondaryLayout,
                    A::ResetSelectionLayout, A::ResetCaretInputPositionFormatting,
                    A::ForceResetHorizontalRuler, A::ForceResetVerticalRuler},
                   0, INT32_MAX);
}

void DocumentModel::ApplyChanges(CustomPieceTable* pieceTable, DocumentModelChangeType changeType,
                                 int32_t startRunIndex, int32_t endRunIndex) {
  ApplyChangesCore(pieceTable, GetChangeActions(changeType), startRunIndex, endRunIndex);
}

void DocumentModel::ApplyChangesCore(CustomPieceTable* pieceTable,
                                     DocumentModelChangeActions actions, int32_t startRunIndex,
                                     int32_t endRunIndex) {
  if (actions.Empty()) return;
  if (DocumentModelDeferredChanges* changes = DeferredChanges()) {
    changes->ApplyChanges(pieceTable, actions, startRunIndex, endRunIndex);
    return;
  }
  // Outside a batch the change is a batch of its own (none opens while one ends).
  InModelBatch(this, [&] {
    if (DocumentModelDeferredChanges* changes = DeferredChanges())
      changes->ApplyChanges(pieceTable, actions, startRunIndex, endRunIndex);
  });
}

void DocumentModel::OnFirstBeginUpdate() {
  if (!OnBeginDocumentUpdate.Empty()) OnBeginDocumentUpdate.Invoke(this, EventArgs::Empty());
  SimpleDocumentModel::OnFirstBeginUpdate();
}

void DocumentModel::OnLastEndUpdateCore() {
  using A = DocumentModelChangeAction;
  DocumentModelDeferredChanges* changes = DeferredChanges();
  if (!changes) {
    SimpleDocumentModel::OnLastEndUpdateCore();
    return;
  }
  bool transactionEnded = false;
  try {
    FormatSpecialEmptyParagraph(*changes);
    // Splitting shifts the collected indexes: work on copies, highest run first.
    std::vector<std::pair<CustomPieceTable*, std::vector<int32_t>>> splits;
    for (const auto& [story, indexes] : changes->RunIndicesForSplit())
      if (indexes->Count() > 0) splits.emplace_back(story, indexes->Indices());
    for (const auto& [story, indexes] : splits)
      if (auto* full = dynamic_cast<PieceTable*>(story)) full->PerformTextRunSplit(indexes);
    DocumentModelChangeActions actions = changes->ChangeActions();
    if (History() && History()->HasChangesInCurrentTransaction() &&
        !actions.Contains(A::SuppressRaiseContentChangedCalculationByCurrentTransactionChanges)) {
      actions.Include(A::RaiseContentChanged);
      changes->SetChangeActions(actions);
    }
    if (!OnBeforeEndDocumentUpdate.Empty()) {
      DocumentUpdateCompleteEventArgs args(changes);
      OnBeforeEndDocumentUpdate.Invoke(this, args);
    }
    transactionEnded = true;
    if (History()) History()->EndTransaction();
    if (changes->ChangeActions().Contains(A::ApplyAutoCorrect)) PerformAutoCorrect();
    ResetParagraphsOnLastEndUpdate(*changes);
    // What is filled on read is filled now, while the batch holds every worker: a worker
    // and the user-interface thread then only read it.
    FillValuesForReaders();
    if (!OnEndDocumentUpdate.Empty()) {
      DocumentUpdateCompleteEventArgs args(changes);
      OnEndDocumentUpdate.Invoke(this, args);
    }
    if (!OnAfterEndDocumentUpdate.Empty()) {
      DocumentUpdateCompleteEventArgs args(changes);
      OnAfterEndDocumentUpdate.Invoke(this, args);
    }
    if (!changes->SuppressClearOutdatedSelectionItems() && Selection())
      Selection()->ClearOutdatedItems();
  } catch (...) {
    // The batch is over whatever failed: no transaction stays open, no changes stay behind.
    if (!transactionEnded && History()) History()->EndTransaction();
    FreeDeferredChanges();
    throw;
  }
  FreeDeferredChanges();
}

void DocumentModel::ResetParagraphsOnLastEndUpdate(const DocumentModelDeferredChanges& changes) {
  using A = DocumentModelChangeAction;
  const DocumentModelChangeActions actions = changes.ChangeActions();
  if (actions.Contains(A::ResetAllPrimaryLayout)) {
    ResetParagraphs();
    return;
  }
  if (!actions.Contains(A::ResetPrimaryLayout) && !actions.Contains(A::ResetSecondaryLayout))
    return;
  MainPart()->ResetParagraphs(changes.ChangeStart().ParagraphIndex,
                              changes.ChangeEnd().ParagraphIndex);
  for (CustomPieceTable* story : changes.AdditionalChangedPieceTables())
    story->ResetParagraphs(0, INT32_MAX);
}

void DocumentModel::FillValuesForReaders() {
  for (CustomPieceTable* story : GetPieceTables(true)) {
    auto* full = dynamic_cast<PieceTable*>(story);
    if (!full) continue;
    full->Bookmarks().FillForReaders();
    full->RangePermissions().FillForReaders();
  }
}

void DocumentModel::ResetParagraphs() {
  for (CustomPieceTable* story : GetPieceTables(true)) story->ResetParagraphs(0, INT32_MAX);
}

void DocumentModel::OnHistoryOperationCompleted(void*, EventArgs&) {
  if (!OnInnerContentChanged.Empty()) OnInnerContentChanged.Invoke(this, EventArgs::Empty());
  if (IsUpdateLocked()) {
    ApplyChangesCore(GetActivePieceTableCore(), {DocumentModelChangeAction::RaiseContentChanged}, 0,
                     INT32_MAX);
    return;
  }
  if (!OnContentChanged.Empty()) OnContentChanged.Invoke(this, EventArgs::Empty());
}

void DocumentModel::OnHistoryModifiedChanged(void*, EventArgs&) {
  if (IsUpdateLocked()) {
    ApplyChangesCore(GetActivePieceTableCore(), {DocumentModelChangeAction::RaiseModifiedChanged},
                     0, INT32_MAX);
    return;
  }
  if (!OnModifiedChanged.Empty()) OnModifiedChanged.Invoke(this, EventArgs::Empty());
}

// Set-content mode.

void DocumentModel::BeginSetContent() {
  if (IsUpdateLocked() && IsSetContentMode()) RaiseInternalError();
  for (CustomPieceTable* story : GetPieceTables(true))
    if (auto* full = dynamic_cast<PieceTable*>(story)) full->OnBeginSetContent();
  BeginUpdate();
  try {
    DeferredChanges()->SetIsSetContentMode(true);
    if (internalApi_) internalApi_->OnBeginSetContent();
    SwitchToEmptyHistory(true);
    ClearDocument();
    SetActivePieceTable(MainPart(), nullptr);
    SwitchToEmptySelection();
    if (!OnInnerDocumentCleared.Empty()) OnInnerDocumentCleared.Invoke(this, EventArgs::Empty());
    if (!OnDocumentCleared.Empty()) OnDocumentCleared.Invoke(this, EventArgs::Empty());
  } catch (...) {
    // Nothing was read yet: close the bracket again over an empty document.
    EndSetContent(DocumentModelChangeType::CreateEmptyDocument, false);
    throw;
  }
}

void DocumentModel::EndSetContent(DocumentModelChangeType changeType, bool updateFields) {
  EndSetContent(changeType, updateFields, false, nullptr);
}

void DocumentModel::EndSetContent(
    DocumentModelChangeType changeType, bool updateFields, bool pasteFromIe,
    const std::function<void()>& afterPieceTablesEndSetContentAction) {
  // Whatever step fails, the mode and the batch end and a normal history takes over, so
  // that the next BeginSetContent and every later edit find a closed bracket.
  auto close = [this] {
    if (DocumentModelDeferredChanges* changes = DeferredChanges())
      changes->SetIsSetContentMode(false);
    suppressFieldsChangeNotification_ = false;
    EndUpdate();
  };
  try {
    RepairNumberingStyleChains();
    for (CustomPieceTable* story : GetPieceTables(true)) {
      auto* full = dynamic_cast<PieceTable*>(story);
      if (!full) continue;
      UnwrapFieldsWhenDisabled(*full);
      full->OnEndSetContent();
    }
    if (afterPieceTablesEndSetContentAction) afterPieceTablesEndSetContentAction();
    TableConditionalFormattingReset::ResetAllTables(this);
    if (updateFields) {
      BeginFieldsUpdate();
      try {
        UpdateFields(pasteFromIe ? UpdateFieldOperationType::PasteFromIE
                                 : UpdateFieldOperationType::Load);
      } catch (...) {
        EndFieldsUpdate();
        throw;
      }
      EndFieldsUpdate();
    }
    SwitchToNormalHistory(true);
    SwitchToNormalSelection();
    ApplyChanges(MainPart(), changeType, 0, MainPart()->Runs().Count() - 1);
    Selection()->SetEnd(0);
    Selection()->SetStart(0);
  } catch (...) {
    if (dynamic_cast<EmptyHistory*>(History())) SwitchToNormalHistory(true);
    close();
    throw;
  }
  close();
}

void DocumentModel::BeginSetContentForExport() {
  SetModelForExport(true);
  BeginSetContent();
}

void DocumentModel::EndSetContentForExport(DocumentModelChangeType changeType, bool updateFields) {
  EndSetContent(changeType, updateFields);
}

void DocumentModel::BeginFieldsUpdate() {
  DeferredChanges()->SetIsSetContentMode(false);
  suppressFieldsChangeNotification_ = true;
}

void DocumentModel::EndFieldsUpdate() {
  suppressFieldsChangeNotification_ = false;
  if (DocumentModelDeferredChanges* changes = DeferredChanges()) changes->SetIsSetContentMode(true);
}

void DocumentModel::UpdateFields(UpdateFieldOperationType updateType,
                                 const FieldUpdateOnLoadOptions* options) {
  // The calculator hears of an update on load around the stories' updates, also when one
  // of them fails.
  InModelBatch(this, [&] {
    std::shared_ptr<IFieldCalculatorService> calculator;
    if (updateType == UpdateFieldOperationType::Load)
      calculator = GetService<IFieldCalculatorService>();
    if (calculator) calculator->BeginUpdateFieldsOnLoad(options);
    try {
      for (CustomPieceTable* story : GetPieceTables(false))
        if (auto* full = dynamic_cast<PieceTable*>(story))
          full->GetFieldUpdater().UpdateFields(updateType);
    } catch (...) {
      if (calculator) calculator->EndUpdateFieldsOnLoad();
      throw;
    }
    if (calculator) calculator->EndUpdateFieldsOnLoad();
  });
}

void DocumentModel::RepairNumberingStyleChains() {
  NumberingListStyleCollection& styles = NumberingListStyles();
  NumberingListCollection& lists = NumberingLists();
  AbstractNumberingListCollection& abstractLists = AbstractNumberingLists();
  // The abstract list of a numbering list index, when both indexes are valid.
  auto abstractOf = [&](int32_t listIndex) -> std::pair<int32_t, AbstractNumberingList*> {
    if (listIndex < 0 || listIndex >= lists.Count()) return {-1, nullptr};
    const int32_t abstractIndex = lists.GetItem(listIndex)->AbstractNumberingListIndex();
    if (abstractIndex < 0 || abstractIndex >= abstractLists.Count()) return {-1, nullptr};
    return {abstractIndex, abstractLists.GetItem(abstractIndex)};
  };
  std::vector<char> met;
  for (int32_t i = 0; i < styles.Count(); ++i) {
    auto [abstractIndex, list] = abstractOf(styles.GetItem(i)->NumberingListIndex());
    met.assign(static_cast<size_t>(abstractLists.Count()), 0);
    while (list && list->UseStyleLevels()) {
      if (met[static_cast<size_t>(abstractIndex)]) {
        list->SetStyleLinkIndex(list->NumberingStyleReferenceIndex());
        break;
      }
      met[static_cast<size_t>(abstractIndex)] = 1;
      // A reference from a file may name no style: the chain ends there.
      const int32_t styleIndex = list->NumberingStyleReferenceIndex();
      if (styleIndex < 0 || styleIndex >= styles.Count()) break;
      std::tie(abstractIndex, list) = abstractOf(styles.GetItem(styleIndex)->NumberingListIndex());
    }
  }
}

// Structure notifications.

bool DocumentModel::ForwardsStructureChanges() const {
  return !IsSetContentMode();
}

IDocumentModelStructureChangedListener* DocumentModel::SelectionListener() const {
  return SelectionStructureListener();
}

void DocumentModel::OnParagraphInserted(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                        int32_t paragraphIndex, int32_t runIndex, TableCell* cell,
                                        bool isParagraphMerged, int32_t actualParagraphIndex,
                                        int32_t id) {
  if (ForwardsStructureChanges()) {
    if (auto* changes = DeferredChanges())
      changes->OnParagraphInserted(pieceTable, sectionIndex, paragraphIndex, runIndex, cell,
                                   isParagraphMerged, actualParagraphIndex, id);
    if (internalApi_ && !suppressFieldsChangeNotification_)
      internalApi_->OnParagraphInserted(pieceTable, sectionIndex, paragraphIndex, runIndex, cell,
                                        isParagraphMerged, actualParagraphIndex, id);
    if (auto* selection = SelectionListener())
      selection->OnParagraphInserted(pieceTable, sectionIndex, paragraphIndex, runIndex, cell,
                                     isParagraphMerged, actualParagraphIndex, id);
    if (searchContext_)
      searchContext_->OnParagraphInserted(pieceTable, sectionIndex, paragraphIndex, runIndex, cell,
                                          isParagraphMerged, actualParagraphIndex, id);
  }
  if (pieceTable == MainPart())
    if (PieceTable* main = document_model_impl::MainStory(*this))
      main->RecalcSectionIndices(sectionIndex, 1);
}

void DocumentModel::OnParagraphRemoved(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                       int32_t paragraphIndex, int32_t runIndex, int32_t id) {
  if (ForwardsStructureChanges()) {
    if (auto* changes = DeferredChanges())
      changes->OnParagraphRemoved(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
    if (internalApi_ && !suppressFieldsChangeNotification_)
      internalApi_->OnParagraphRemoved(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
    if (auto* selection = SelectionListener())
      selection->OnParagraphRemoved(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
    if (searchContext_)
      searchContext_->OnParagraphRemoved(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
  }
  if (pieceTable == MainPart())
    if (PieceTable* main = document_model_impl::MainStory(*this))
      main->RecalcSectionIndices(sectionIndex, -1);
}

void DocumentModel::OnParagraphMerged(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                      int32_t paragraphIndex, int32_t runIndex, int32_t id) {
  if (ForwardsStructureChanges()) {
    if (auto* changes = DeferredChanges())
      changes->OnParagraphMerged(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
    if (internalApi_ && !suppressFieldsChangeNotification_)
      internalApi_->OnParagraphMerged(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
    if (auto* selection = SelectionListener())
      selection->OnParagraphMerged(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
    if (searchContext_)
      searchContext_->OnParagraphMerged(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
  }
  if (pieceTable == MainPart())
    if (PieceTable* main = document_model_impl::MainStory(*this))
      main->RecalcSectionIndices(sectionIndex, -1);
}

// The run notifications go to all four listeners, none in set-content mode.
#define QV_WP_FORWARD_RUN_NOTIFICATION(call)                    \
  do {                                                          \
    if (!ForwardsStructureChanges()) return;                    \
    if (auto* changes = DeferredChanges()) changes->call;       \
    if (internalApi_) internalApi_->call;                       \
    if (auto* selection = SelectionListener()) selection->call; \
    if (searchContext_) searchContext_->call;                   \
  } while (false)

void DocumentModel::OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                  int32_t newRunIndex, int32_t length, int32_t id) {
  QV_WP_FORWARD_RUN_NOTIFICATION(
      OnRunInserted(pieceTable, paragraphIndex, newRunIndex, length, id));
}

void DocumentModel::OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                 int32_t runIndex, int32_t length, int32_t id) {
  QV_WP_FORWARD_RUN_NOTIFICATION(OnRunRemoved(pieceTable, paragraphIndex, runIndex, length, id));
}

void DocumentModel::OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                               int32_t runIndex, int32_t splitOffset) {
  QV_WP_FORWARD_RUN_NOTIFICATION(OnRunSplit(pieceTable, paragraphIndex, runIndex, splitOffset));
}

void DocumentModel::OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                int32_t joinedRunIndex, int32_t splitOffset,
                                int32_t tailRunLength) {
  QV_WP_FORWARD_RUN_NOTIFICATION(
      OnRunJoined(pieceTable, paragraphIndex, joinedRunIndex, splitOffset, tailRunLength));
}

void DocumentModel::OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                int32_t runIndex, int32_t deltaRunLength) {
  QV_WP_FORWARD_RUN_NOTIFICATION(OnRunMerged(pieceTable, paragraphIndex, runIndex, deltaRunLength));
}

void DocumentModel::OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                  int32_t runIndex, int32_t deltaRunLength) {
  QV_WP_FORWARD_RUN_NOTIFICATION(
      OnRunUnmerged(pieceTable, paragraphIndex, runIndex, deltaRunLength));
}

#undef QV_WP_FORWARD_RUN_NOTIFICATION

// Field notifications reach only the internal text interface; the multiple-split brackets
// only the selection.

void DocumentModel::OnFieldRemoved(CustomPieceTable* pieceTable, int32_t fieldIndex) {
  if (ForwardsStructureChanges() && internalApi_ && !suppressFieldsChangeNotification_)
    internalApi_->OnFieldRemoved(pieceTable, fieldIndex);
}

void DocumentModel::OnFieldInserted(CustomPieceTable* pieceTable, int32_t fieldIndex) {
  if (ForwardsStructureChanges() && internalApi_ && !suppressFieldsChangeNotification_)
    internalApi_->OnFieldInserted(pieceTable, fieldIndex);
}

void DocumentModel::OnBeginMultipleRunSplit(CustomPieceTable* pieceTable) {
  if (!ForwardsStructureChanges()) return;
  if (auto* selection = SelectionListener()) selection->OnBeginMultipleRunSplit(pieceTable);
}

void DocumentModel::OnEndMultipleRunSplit(CustomPieceTable* pieceTable) {
  if (!ForwardsStructureChanges()) return;
  if (auto* selection = SelectionListener()) selection->OnEndMultipleRunSplit(pieceTable);
}

}  // namespace qv::wp

namespace qv::wp {

// Services, reading and writing.

void DocumentModel::AddServices() {
  AddService(std::make_shared<DocumentImportManagerService>());
  AddService(std::make_shared<DocumentExportManagerService>());
  AddService<IFieldCalculatorService>(std::make_shared<FieldCalculatorService>());
  AddService<IHyphenationService>(std::make_shared<EmptyHyphenationService>());
}

DocumentImportManagerService* DocumentModel::GetImportManagerService() {
  return GetService<DocumentImportManagerService>().get();
}

DocumentExportManagerService* DocumentModel::GetExportManagerService() {
  return GetService<DocumentExportManagerService>().get();
}

void DocumentModel::DisposeCore() {
  platform::threading::RemoveUiThreadWork(this);
  SimpleDocumentModel::DisposeCore();
}

void DocumentModel::Reinitialize() {
  DisposeCore();
  DestroyDocumentObjects();
  CreateModel();
}

RichTextDocumentFormat DocumentModel::AutodetectDocumentFormat(const core::String& fileName,
                                                               bool useFormatFallback) {
  DocumentImportManagerService* service = GetImportManagerService();
  if (!service) return RichTextDocumentFormat::Undefined;
  DocumentImportHelper helper(this);
  std::shared_ptr<IDocumentImporter> importer =
      helper.AutodetectImporter(fileName, service, useFormatFallback);
  return importer ? importer->Format() : RichTextDocumentFormat::Undefined;
}

void DocumentModel::LoadDocument(core::Stream& stream, RichTextDocumentFormat documentFormat,
                                 const core::String& sourceUri,
                                 const platform::text::Encoding* encoding) {
  DocumentImportManagerService* service = GetImportManagerService();
  if (!service || !service->GetImporter(documentFormat)) RaiseUnsupportedFormat();
  const bool modified = Modified();
  try {
    DocumentImportHelper(this).Import(stream, documentFormat, sourceUri, service, encoding);
  } catch (...) {
    // The reader may have stopped halfway, inside set-content mode or not: the document
    // becomes empty and the bracket is closed, so that no later save writes a partial
    // document over the file and the next load can open its own bracket.
    documentFileName_.clear();
    documentFormat_ = RichTextDocumentFormat::Undefined;
    if (!IsSetContentMode()) BeginSetContent();
    ClearDocument();
    EndSetContent(DocumentModelChangeType::CreateEmptyDocument, false);
    throw;
  }
  if (Modified() != modified && !OnModifiedChanged.Empty())
    OnModifiedChanged.Invoke(this, EventArgs::Empty());
}

void DocumentModel::SaveDocument(core::Stream& stream, RichTextDocumentFormat documentFormat,
                                 const core::String& targetUri,
                                 const platform::text::Encoding* encoding) {
  DocumentExportManagerService* service = GetExportManagerService();
  if (!service || !service->GetExporter(documentFormat)) RaiseUnsupportedFormat();
  DocumentExportHelper(this).Export(stream, documentFormat, encoding, service, targetUri);
}

}  // namespace qv::wp

namespace qv::wp {

void DocumentModel::ForgetHistoryItems(const std::function<bool(const HistoryItem*)>& freed) {
  SimpleDocumentModel::ForgetHistoryItems(freed);
  if (lastInsertedFloatingObjectAnchorRunInfo_)
    lastInsertedFloatingObjectAnchorRunInfo_->ForgetHistoryItem(freed);
}

LastInsertedFloatingObjectAnchorRunInfo& DocumentModel::GetLastInsertedFloatingObjectAnchorRunInfo(
    SimplePieceTable* pieceTable) {
  if (lastInsertedFloatingObjectAnchorRunInfo_->PieceTable() != pieceTable)
    lastInsertedFloatingObjectAnchorRunInfo_->Reset(pieceTable);
  return *lastInsertedFloatingObjectAnchorRunInfo_;
}

std::vector<CustomPieceTable*> DocumentModel::GetPieceTables(bool includeUnreferenced) {
  std::vector<CustomPieceTable*> result = SimpleDocumentModel::GetPieceTables(includeUnreferenced);
  if (CustomSectionCollection* sections = Sections())
    for (int32_t i = 0; i < sections->Count(); ++i)
      if (auto* section = dynamic_cast<Section*>(sections->Items(i)))
        section->AddPieceTables(result);
  if (footNotes_) footNotes_->GetPieceTables(result, includeUnreferenced);
  if (endNotes_) endNotes_->GetPieceTables(result, includeUnreferenced);
  return result;
}

}  // namespace qv::wp
