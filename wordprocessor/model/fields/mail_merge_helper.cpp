// The mail-merge helper: the run over the records, the record documents and how they are
// appended to the target.
#include "wordprocessor/model/fields/mail_merge_helper.h"
#include "wordprocessor/model/base/document_settings.h"

#include <utility>

#include "wordprocessor/model/base/change_actions.h"
#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/base/piece_table_base.h"
#include "wordprocessor/model/editing/document_model_copy_command.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_interfaces.h"
#include "wordprocessor/model/fields/field_updater.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/pictures/uri_services.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/sections/section_properties.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/units/events.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/progress_indication_service.h"

namespace qv::wp {

namespace {

// Runs a mail merge: it asks the source model's data service for a run, then builds one temporary
// document per record and appends it to the target. Control goes from ExecuteMailMerge through
// MergeAllRecords to ProcessRecord, which copies the template and hands the copy to
// MergeRecordDocument for its events, field update and append. The run's data service holds the
// current record, and the record's fields read their values through it, so a record must be
// finished before MoveNextRecord. Appending works at the end of the target story and on its last
// section, which makes the order of separator, content and headers significant. MailMergeHelper
// adds what depends on the merge mode and keeps the arguments of the started event.
Section* MergeLastSectionOf(DocumentModel* model) {
  CustomSectionCollection* sections = model->Sections();
  return static_cast<Section*>(sections->Items(sections->Count() - 1));
}

PieceTable* MergeMainStoryOf(DocumentModel* model) {
  return static_cast<PieceTable*>(model->MainPieceTable());
}

// Registers the service under the kind, in place of whatever was registered there.
template <typename I>
void ReplaceMergeRecordService(DocumentModel* model, std::shared_ptr<I> service) {
  // Removal comes first and happens even for a null service, so a null leaves the kind
  // unregistered instead of keeping the previous registration.
  model->RemoveService<I>();
  if (service) model->AddService<I>(std::move(service));
}

}  // namespace

MailMergeHelperBase::MailMergeHelperBase(
    IInnerRichTextDocumentContainerOwner* documentServerOwner,
    std::shared_ptr<IProgressIndicationService> progressIndication, IMailMergeOptions& options,
    DocumentModel* sourceModel)
    : documentServerOwner_(documentServerOwner),
      options_(options),
      sourceModel_(sourceModel),
      progressIndication_(std::move(progressIndication)) {
  // The member is tested, not the parameter, which has been moved from. After this line
  // progressIndication_ is never null, and MergeAllRecords calls it unchecked.
  if (!progressIndication_) progressIndication_ = std::make_shared<ProgressIndication>(sourceModel);
}

MailMergeHelperBase::~MailMergeHelperBase() = default;

// Leaves the target untouched on each early return: no data service, neither a ready adapter nor a
// data source in the options, or StartMailMerge giving no run.
void MailMergeHelperBase::ExecuteMailMerge(DocumentModel* targetModel) {
  const std::shared_ptr<IMailMergeDataService> sourceService =
      sourceModel_->GetService<IMailMergeDataService>();
  if (!sourceService) return;
  if (!sourceService->BoundMode() && !options_.GetDataSource()) return;
  // The run has its own service, separate from the one registered in the source model. This
  // pointer must last until the merge ends, because record models refer to the service without
  // owning it.
  const std::shared_ptr<IMailMergeDataService> runService = sourceService->StartMailMerge(options_);
  if (!runService) return;
  try {
    MergeAllRecords(targetModel, *runService);
  } catch (...) {
    // A started run has to be ended before the failure leaves, since EndMailMerge releases what
    // StartMailMerge set up. The same call after the block serves the normal path.
    runService->EndMailMerge(*runService);
    throw;
  }
  runService->EndMailMerge(*runService);
}

void MailMergeHelperBase::MergeAllRecords(DocumentModel* targetModel,
                                          IMailMergeDataService& dataService) {
  // The target gets its settings and styles before the started event, so a listener that cancels
  // there leaves a prepared target without records.
  PrepareTargetModel(targetModel);
  if (!NotifyMergeStarted(dataService, targetModel)) return;
  // Begin must follow NotifyMergeStarted, because the description is read from the arguments the
  // started listener has filled in. The range is 0 to the record count.
  progressIndication_->Begin(GetOperationDescription(), 0, dataService.GetRecordCount(), 0);
  try {
    const std::shared_ptr<IFieldCalculatorService> calculatorService =
        sourceModel_->GetService<IFieldCalculatorService>();
    const std::shared_ptr<IUriStreamService> uriService =
        sourceModel_->GetService<IUriStreamService>();
    bool isFirst = true;
    // The first record is the one the run started on.
    for (;;) {
      // False stops the whole run, not just this record. If a listener cancels the third of five
      // records, the first two stay in the target, the last three are missing, and the steps after
      // the loop still run, the finished event included.
      if (!ProcessRecord(targetModel, dataService, calculatorService, uriService, isFirst)) break;
      isFirst = false;
      if (!dataService.MoveNextRecord()) break;
      // Progress is reported only after a successful move, so the first record causes no call and
      // the value is the position of the record about to be merged.
      progressIndication_->SetProgress(dataService.GetActiveRecord());
    }
    // Done once, after the last append, when the final paragraph of the story is known. The
    // selection is then collapsed to the document start.
    MergeMainStoryOf(targetModel)->FixLastParagraph();
    Selection* selection = targetModel->GetSelection();
    selection->SetStart(0);
    selection->SetEnd(0);
  } catch (...) {
    // Progress is ended on failure too, but the finished event is not raised then.
    progressIndication_->End();
    throw;
  }
  progressIndication_->End();
  NotifyMergeFinished(dataService, targetModel);
}

// Defaults are replaced before any record arrives, so that appended content meets the source's
// default properties and styles in the target. The remaining template styles follow only when the
// options ask for them.
void MailMergeHelperBase::PrepareTargetModel(DocumentModel* targetModel) {
  targetModel->GetDocumentSettings().CopyFrom(sourceModel_->GetDocumentSettings().Info());
  DocumentModelCopyCommand::ReplaceDefaultProperties(targetModel, sourceModel_);
  DocumentModelCopyCommand::ReplaceDefaultStyles(targetModel, sourceModel_);
  if (options_.CopyTemplateStyles()) CopyTemplateStylesToTarget(targetModel, sourceModel_);
}

// Each kind of style is checked against the target's capabilities by itself, so a target that
// refuses table styles still receives character and paragraph styles.
void MailMergeHelperBase::CopyTemplateStylesToTarget(DocumentModel* targetModel,
                                                     DocumentModel* sourceModel) {
  DocumentCapabilitiesOptions* capabilities = targetModel->DocumentCapabilities();
  if (capabilities->CharacterStyleAllowed()) {
    CharacterStyleCollection& styles = sourceModel->CharacterStyles();
    for (int32_t i = 0; i < styles.Count(); ++i) styles.GetItem(i)->Copy(targetModel);
  }
  if (capabilities->ParagraphStyleAllowed()) {
    ParagraphStyleCollection& styles = sourceModel->ParagraphStyles();
    for (int32_t i = 0; i < styles.Count(); ++i) styles.GetItem(i)->Copy(targetModel);
  }
  if (capabilities->TableStyleAllowed()) {
    TableStyleCollection& styles = sourceModel->TableStyles();
    for (int32_t i = 0; i < styles.Count(); ++i) styles.GetItem(i)->Copy(targetModel);
  }
}

bool MailMergeHelperBase::ProcessRecord(
    DocumentModel* targetModel, IMailMergeDataService& dataService,
    const std::shared_ptr<IFieldCalculatorService>& calculatorService,
    const std::shared_ptr<IUriStreamService>& uriService, bool isFirst) {
  // The record model belongs to this call and is freed on return, so nothing may keep a pointer to
  // it or its stories beyond the append.
  std::unique_ptr<DocumentModel> recordModel = DocumentModel::CreateNew();
  recordModel->SetModelForExport(true);
  recordModel->SetIntermediateModel(true);
  recordModel->GetFieldOptions().CopyFrom(sourceModel_->GetFieldOptions());
  // The record's document variables are the target's.
  const CalculateDocumentVariableEvent::Token variables =
      recordModel->OnCalculateDocumentVariable.Add(
          [targetModel](void*, CalculateDocumentVariableEventArgs& args) {
            // One shared empty list stands in when the event carries no arguments, as
            // GetVariableValue is given a reference here.
            static const ArgumentList kNoArguments;
            args.SetValue(targetModel->Variables().GetVariableValue(
                args.VariableName(), args.Arguments() ? *args.Arguments() : kNoArguments));
            args.SetHandled(true);
          });
  // Removes the handler on every way out. Declared after recordModel, it is destroyed before it,
  // so the model still exists when the token is removed.
  struct RemoveVariablesHandler {
    DocumentModel* model;
    CalculateDocumentVariableEvent::Token token;
    ~RemoveVariablesHandler() { model->OnCalculateDocumentVariable.Remove(token); }
  } removeVariables{recordModel.get(), variables};

  // Filling the record is bracketed by BeginSetContent and EndSetContent, and both the normal and
  // the failing path must close the bracket exactly once.
  recordModel->BeginSetContent();
  try {
    PieceTable* sourceStory = MergeMainStoryOf(sourceModel_);
    const int32_t start = sourceStory->DocumentStartLogPosition();
    // The length counts both end positions: a story running from position 0 to 9 gives 9 - 0 + 1 =
    // 10. Without the added one, the last position would be lost.
    DocumentModelCopyOptions copyOptions(start, sourceStory->DocumentEndLogPosition() - start + 1);
    copyOptions.SetCopyDocumentVariables(true);
    std::unique_ptr<DocumentModelCopyCommand> command =
        sourceModel_->CreateDocumentModelCopyCommand(sourceStory, recordModel.get(), copyOptions);
    command->SetFixLastParagraph(NeedFixLastParagraph(sourceStory));
    // Fields must not be calculated during the copy, because the run's services are registered
    // only further down. UpdateRecordFields calculates them after the started event.
    command->SetSuppressFieldsUpdate(true);
    command->Execute();
    command.reset();
    // The run's adapter has to be ready before the record relies on it. A failure here goes
    // through the handler below like a failed copy.
    if (!dataService.BoundMode()) RaiseInternalError();
    recordModel->GetDocumentSaveOptions().SetCurrentFileName(
        sourceModel_->GetDocumentSaveOptions().GetCurrentFileName());
    SetRecordServices(recordModel.get(), &dataService, calculatorService, uriService);
  } catch (...) {
    // A record that could not be filled is left out: it is neither shown to the listeners
    // nor appended.
    recordModel->EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
    throw;
  }
  recordModel->EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
  // Called outside the block above, so a failure in events, field update or append does not end
  // the set-content bracket a second time.
  return MergeRecordDocument(targetModel, recordModel.get(), dataService, isFirst);
}

void MailMergeHelperBase::SetRecordServices(
    DocumentModel* recordModel, IMailMergeDataService* dataService,
    const std::shared_ptr<IFieldCalculatorService>& calculatorService,
    const std::shared_ptr<IUriStreamService>& uriService) {
  // The record model lives inside the run, so it holds the run's service without owning it.
  const std::shared_ptr<IMailMergeDataService> run(std::shared_ptr<void>(), dataService);
  ReplaceMergeRecordService<IFieldDataService>(recordModel, run);
  ReplaceMergeRecordService<IMailMergeDataService>(recordModel, run);
  ReplaceMergeRecordService<IFieldCalculatorService>(recordModel, calculatorService);
  ReplaceMergeRecordService<IUriStreamService>(recordModel, uriService);
}

bool MailMergeHelperBase::MergeRecordDocument(DocumentModel* targetModel,
                                              DocumentModel* recordModel,
                                              IMailMergeDataService& dataService, bool isFirst) {
  // A record that a listener refuses is never appended, and the false travels up to end the loop
  // in MergeAllRecords.
  const bool result = PrepareRecord(targetModel, recordModel, dataService);
  if (result) AppendRecordDocument(targetModel, recordModel, isFirst, dataService);
  return result;
}

bool MailMergeHelperBase::PrepareRecord(DocumentModel* targetModel, DocumentModel* recordModel,
                                        IMailMergeDataService& dataService) {
  // The order matters: the started listener sees the record with its fields not yet updated, the
  // separators are set before the fields are calculated, and the finished listener sees the merged
  // values. Changes either listener makes to the record model precede the append.
  BeforeRecordStarted(recordModel);
  if (!NotifyRecordStarted(dataService, targetModel, recordModel)) return false;
  recordModel->MailMergeOptions().SetCustomSeparators(
      sourceModel_->MailMergeOptions().CustomSeparators());
  UpdateRecordFields(recordModel, dataService);
  return NotifyRecordFinished(dataService, targetModel, recordModel);
}

void MailMergeHelperBase::UpdateRecordFields(DocumentModel* recordModel,
                                             IMailMergeDataService& /*dataService*/) {
  UpdateModelFields(recordModel);
}

// The update bracket is closed on failure as well, since an unmatched BeginUpdate would leave the
// model in its updating state.
void MailMergeHelperBase::UpdateModelFields(DocumentModel* model) {
  model->BeginUpdate();
  try {
    UpdateModelFieldsCore(model);
  } catch (...) {
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

void MailMergeHelperBase::UpdateModelFieldsCore(DocumentModel* model) {
  // Goes through the stories GetPieceTables returns, not just the main one. A story that is not a
  // PieceTable is passed over.
  for (CustomPieceTable* story : model->GetPieceTables(false))
    if (auto* pieceTable = dynamic_cast<PieceTable*>(story)) UpdatePieceTableFields(pieceTable);
}

void MailMergeHelperBase::UpdatePieceTableFields(PieceTable* pieceTable) {
  MailMergeFieldUpdater updater(pieceTable);
  FieldCollectionBase& fields = pieceTable->Fields();
  // Two passes: every field is prepared before the first one is updated, so the updater has seen
  // the whole collection when UpdateFields starts.
  for (int32_t i = 0; i < fields.Count(); ++i)
    updater.PrepareFieldUpdate(*fields.GetItem(i), UpdateFieldOperationType::Normal);
  updater.UpdateFields(UpdateFieldOperationType::Normal);
}

void MailMergeHelperBase::AppendRecordDocument(DocumentModel* targetModel,
                                               DocumentModel* recordModel, bool isFirst,
                                               IMailMergeDataService& /*dataService*/) {
  // The separator goes in first because the copy position is taken from the document end at the
  // time of copying. Headers and footers come last, as they go to whatever section is then the
  // target's last.
  InsertRecordSeparator(targetModel, isFirst);
  CopyPieceTableContent(MergeMainStoryOf(recordModel), MergeMainStoryOf(targetModel));
  CopyRecordHeadersFooters(recordModel, targetModel);
}

DocumentModelPosition MailMergeHelperBase::GetTargetPosition(CustomPieceTable* pieceTable) {
  return DocumentModelPosition::FromDocumentEnd(pieceTable);
}

void MailMergeHelperBase::CopyPieceTableContent(PieceTable* source, PieceTable* target) {
  CopyWholeStory(source, target, GetTargetPosition(target));
  CopyLastSectionSettings(source, target);
}

// Works on the last sections of the two models, whichever stories are passed, so copying a header
// story applies the same settings again.
void MailMergeHelperBase::CopyLastSectionSettings(PieceTable* source, PieceTable* target) {
  MergeLastSectionOf(target->DocumentModel())
      ->CopyFromCore(*MergeLastSectionOf(source->DocumentModel()));
}

void MailMergeHelperBase::CopyRecordHeadersFooters(DocumentModel* recordModel,
                                                   DocumentModel* targetModel) {
  // Own headers and footers make sense only when each record has a section of its own. With
  // linking to the previous section requested, they are not copied either.
  if (!IsNewSectionMode() || options_.HeaderFooterLinkToPrevious()) return;
  CopySectionHeadersFooters(MergeLastSectionOf(recordModel), MergeLastSectionOf(targetModel));
}

void MailMergeHelperBase::CopySectionHeadersFooters(Section* sourceSection,
                                                    Section* targetSection) {
  // A kind for which the getter returns null is skipped in CopyHeaderFooter, so the target section
  // gets no empty header or footer for it.
  CopyHeaderFooter(sourceSection->GetOddPageHeader(), targetSection);
  CopyHeaderFooter(sourceSection->GetInnerEvenPageHeader(), targetSection);
  CopyHeaderFooter(sourceSection->GetInnerFirstPageHeader(), targetSection);
  CopyHeaderFooter(sourceSection->GetOddPageFooter(), targetSection);
  CopyHeaderFooter(sourceSection->GetInnerEvenPageFooter(), targetSection);
  CopyHeaderFooter(sourceSection->GetInnerFirstPageFooter(), targetSection);
}

void MailMergeHelperBase::CopyHeaderFooter(SectionHeader* source, Section* targetSection) {
  if (!source) return;
  // Add must come before GetObject, which then returns the target's header of this type to be
  // filled. The footer overload follows the same steps.
  targetSection->Headers().Add(source->Type());
  CopyPieceTableContent(
      static_cast<PieceTable*>(source->PieceTable()),
      static_cast<PieceTable*>(targetSection->Headers().GetObject(source->Type())->PieceTable()));
}

void MailMergeHelperBase::CopyHeaderFooter(SectionFooter* source, Section* targetSection) {
  if (!source) return;
  targetSection->Footers().Add(source->Type());
  CopyPieceTableContent(
      static_cast<PieceTable*>(source->PieceTable()),
      static_cast<PieceTable*>(targetSection->Footers().GetObject(source->Type())->PieceTable()));
}

// The event is raised on the source model, whose listeners receive the target and the still
// unmerged record. False from them skips both the field update and the append.
bool MailMergeHelperBase::NotifyRecordStarted(IMailMergeDataService& /*dataService*/,
                                              DocumentModel* targetModel,
                                              DocumentModel* recordModel) {
  MailMergeRecordStartedEventArgs args(documentServerOwner_, targetModel, recordModel);
  return sourceModel_->RaiseMailMergeRecordStarted(args);
}

// The last chance to refuse a record: its fields are already updated, but nothing of it is in the
// target yet.
bool MailMergeHelperBase::NotifyRecordFinished(IMailMergeDataService& /*dataService*/,
                                               DocumentModel* targetModel,
                                               DocumentModel* recordModel) {
  MailMergeRecordFinishedEventArgs args(documentServerOwner_, targetModel, recordModel);
  return sourceModel_->RaiseMailMergeRecordFinished(args);
}

void MailMergeHelperBase::NotifyMergeFinished(IMailMergeDataService& /*dataService*/,
                                              DocumentModel* targetModel) {
  MailMergeFinishedEventArgs args(documentServerOwner_, targetModel);
  sourceModel_->RaiseMailMergeFinished(args);
}

// ---- MailMergeHelper -----------------------------------------------------------------------

MailMergeHelper::~MailMergeHelper() = default;

RichTextMergeMode MailMergeHelper::GetMergeMode() const {
  return GetOptions().MergeMode();
}

core::String MailMergeHelper::GetOperationDescription() {
  // Empty until NotifyMergeStarted has created the arguments.
  return startedArgs_ ? startedArgs_->OperationDescription() : core::String();
}

void MailMergeHelper::InsertRecordSeparator(DocumentModel* targetModel, bool isFirst) {
  // The first record needs no break, as it goes into the section the target already has. Merge
  // modes other than NewSection add nothing here.
  if (GetMergeMode() != RichTextMergeMode::NewSection || isFirst) return;
  // The start type is set before the break is inserted, while the last section is still the one
  // holding the previous record.
  MergeLastSectionOf(targetModel)
      ->GeneralSettings()
      .SetStartType(RichTextSectionStartType::NextPage);
  targetModel->InsertSection(MergeMainStoryOf(targetModel)->DocumentEndLogPosition(), true);
}

bool MailMergeHelper::IsNewSectionMode() const {
  return GetMergeMode() == RichTextMergeMode::NewSection;
}

bool MailMergeHelper::NotifyMergeStarted(IMailMergeDataService& /*dataService*/,
                                         DocumentModel* targetModel) {
  startedArgs_.reset();
  // The arguments are kept in a member, not on the stack, because GetOperationDescription reads
  // the listener's text after this call has returned.
  startedArgs_ = std::make_unique<MailMergeStartedEventArgs>(DocumentServerOwner(), targetModel);
  return GetSourceModel()->RaiseMailMergeStarted(*startedArgs_);
}

bool MailMergeHelper::NeedFixLastParagraph(PieceTable* pieceTable) {
  if (GetMergeMode() != RichTextMergeMode::JoinTables) return false;
  const auto& paragraphs = pieceTable->Paragraphs();
  const int32_t count = paragraphs.Count();
  // The count is tested first so that count - 2 is a valid index. With five paragraphs, paragraph
  // 4 must be empty and paragraph 3 inside a table cell; a single paragraph gives false without
  // looking further.
  return count > 1 && paragraphs.Last()->IsEmpty() && paragraphs.GetItem(count - 2)->IsInCell();
}

}  // namespace qv::wp
