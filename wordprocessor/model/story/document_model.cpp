// The full document model's cache set and numbering.
#include "wordprocessor/model/story/document_model.h"

#include <algorithm>

#include "wordprocessor/model/editing/history_items.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/numbering/numbering_counters.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/options/view_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/footnotes.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tables/table_style_collections.h"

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

void DocumentModel::CreateDocumentObjects() {
  SimpleDocumentModel::CreateDocumentObjects();
  numberingLists_ = std::make_unique<NumberingListCollection>();
  abstractNumberingLists_ = std::make_unique<AbstractNumberingListCollection>();
  abstractNumberingListIdProvider_ = std::make_unique<AbstractNumberingListIdProvider>(this);
  numberingListIdProvider_ = std::make_unique<NumberingListIdProvider>(this);
  protectionProperties_ = std::make_unique<DocumentProtectionProperties>(this);
  CreateDefaultTableProperties();
  footNotes_ = std::make_unique<FootNoteCollection>();
  endNotes_ = std::make_unique<EndNoteCollection>();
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
  // The notes leave the content-type list before the base frees what is left in it.
  footNotes_.reset();
  endNotes_.reset();
  protectionProperties_.reset();
  defaultTableRowProperties_.reset();
  defaultTableCellProperties_.reset();
  defaultTableProperties_.reset();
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

}  // namespace qv::wp
