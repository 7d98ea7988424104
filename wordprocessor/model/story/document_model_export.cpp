// The models the document derives from itself (for export, for a field result), the
// preparation of content before export, the package password, field updates with fields
// switched off, mail merge, and the steps at the end of a batch that concern the caret
// and autocorrection.
#include "platform/components/component.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/base/layout_boxes.h"
#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/editing/autocorrect_service.h"
#include "wordprocessor/model/editing/document_model_copy_command.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/field_interfaces.h"
#include "wordprocessor/model/fields/mail_merge_data_controller.h"
#include "wordprocessor/model/fields/mail_merge_data_service.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/options/view_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {

// Derived models.

std::unique_ptr<DocumentModel> DocumentModel::CreateDocumentModelForExport(
    const std::function<void(DocumentModel&)>& initializeEmptyDocumentModel) {
  // The copy is made in stages: settings and event forwarding, then the content between the begin
  // and end calls for export, then the settings that must be written last. The caller owns the
  // result, but its handlers hold a plain pointer to this model, which therefore has to live as
  // long as the copy can raise events.
  std::unique_ptr<DocumentModel> result = CreateNew();
  result->SetDisableCheckDocumentModelIntegrity(disableCheckDocumentModelIntegrity_);
  // Off before the caller's function and the settings below run, so that they leave no undo steps.
  result->History()->DisableHistory();
  result->SetLayoutUnit(DocumentLayoutUnit::Document);
  // Runs before this model's options are taken over, so field options, bookmark name resolution or
  // table margins set by the caller's function are overwritten below.
  if (initializeEmptyDocumentModel) initializeEmptyDocumentModel(*result);
  // This model's variables (its handlers first) answer what writers ask of the copy.
  DocumentModel* copy = result.get();
  // The handler captures the plain pointer because the unique_ptr itself moves out to the caller;
  // the object it points to stays at the same address.
  result->OnCalculateDocumentVariable.Add(
      [this, copy](void*, CalculateDocumentVariableEventArgs& args) {
        AnswerDocumentVariableFrom(*this, copy, args);
      });
  // Writers work on the copy, while listeners are attached to this model. Forwarding hands them
  // the same options object, so what they change in it is seen by the writer.
  result->OnBeforeExport.Add([this](void*, BeforeExportEventArgs& args) {
    RaiseBeforeExport(args.Format(), args.Options());
  });
  result->OnAfterExport.Add([this](void*, EventArgs&) { RaiseAfterExport(); });
  result->LayoutOptions().PrintLayoutView().SetAllowTablesToExtendIntoMargins(
      LayoutOptions().PrintLayoutView().AllowTablesToExtendIntoMargins());
  result->GetBookmarkOptions().SetAllowNameResolution(GetBookmarkOptions().AllowNameResolution());
  PieceTable* main = static_cast<PieceTable*>(MainPart());
  // The extra position takes in the final paragraph mark. With a start of 0 and an end of 11 the
  // length is 12, covering positions 0 to 11.
  DocumentModelCopyOptions options(
      main->DocumentStartLogPosition(),
      main->DocumentEndLogPosition() - main->DocumentStartLogPosition() + 1);
  options.SetDefaultPropertiesCopyOptions(DefaultPropertiesCopyOptions::Always);
  options.SetCopyDocumentVariables(true);
  result->GetFieldOptions().Assign(&GetFieldOptions());
  result->GetPrintingOptions().SetUpdateDocVariablesBeforePrint(
      GetPrintingOptions().UpdateDocVariablesBeforePrint());
  result->BeginSetContentForExport();
  const std::shared_ptr<IDocumentLayoutService> layout = GetService<IDocumentLayoutService>();
  // Becomes true once the layout service has accepted the begin call, so an exception before that
  // point, or a model without the service, does not lead to an unmatched end call.
  bool layoutTold = false;
  // Shared by the normal and the failing path. The layout service is released first, then the
  // copy's content is closed as a newly loaded document.
  auto endFilling = [&] {
    if (layoutTold) layout->EndCreateDocumentModelForExport();
    result->EndSetContentForExport(DocumentModelChangeType::LoadNewDocument, false);
  };
  try {
    // Comes before the copy command because that command is set up to update fields, which may ask
    // the data services for values.
    result->InheritServicesForExport(*this);
    // The page count is carried over from this model, not worked out from the copy.
    result->ExtendedDocumentProperties().Pages = extendedDocumentProperties_.Pages;
    if (layout) {
      layout->BeginCreateDocumentModelForExport();
      layoutTold = true;
    }
    DocumentModelCopyCommand command(main, result.get(), options);
    command.SetUpdateFieldOperationType(UpdateFieldOperationType::CreateModelForExport);
    command.SetUpdateIntervals(true);
    command.Execute();
    // Needs the copied content in place, so it follows the command, yet it still belongs to the
    // filling stage.
    result->UpdateTableOfContents();
    // The copied final mark leaves an empty paragraph after the copy's last one.
    static_cast<PieceTable*>(result->MainPart())->FixLastParagraph();
  } catch (...) {
    // Closes the begun stages before the exception goes on to the caller; the unfinished copy is
    // destroyed as the stack unwinds.
    endFilling();
    throw;
  }
  // Stands outside the try block, so an exception from the closing itself does not run it a second
  // time.
  endFilling();
  // The fresh history records none of the settings taken over.
  result->History()->DisableHistory();
  // Written after the filling has closed, which makes these values the last ones set on the copy.
  result->GetDocumentSettings().CopyFrom(GetDocumentSettings().Info());
  result->DocumentExportOptions().Assign(&DocumentExportOptions());
  result->GetPrintingOptions().SetEnablePageBackgroundOnPrint(
      GetPrintingOptions().EnablePageBackgroundOnPrint());
  // From here on, edits to the finished copy can be recorded.
  result->History()->EnableHistory();
  return result;
}

std::unique_ptr<DocumentModel> DocumentModel::GetFieldResultModel() {
  // No content, services or event handlers are passed on here: the model starts from CreateNew and
  // takes over the integrity switch, the export flag and the field options.
  std::unique_ptr<DocumentModel> result = CreateNew();
  result->SetDisableCheckDocumentModelIntegrity(disableCheckDocumentModelIntegrity_);
  result->SetModelForExport(ModelForExport());
  result->GetFieldOptions().Assign(&GetFieldOptions());
  result->SetFieldResultModel(true);
  return result;
}

// Export events.

void DocumentModel::RaiseBeforeExport(RichTextDocumentFormat format,
                                      DocumentExporterOptions* options) {
  // Without listeners the arguments are not even built.
  if (OnBeforeExport.Empty()) return;
  BeforeExportEventArgs args(format, options);
  OnBeforeExport.Invoke(this, args);
}

void DocumentModel::RaiseAfterExport() {
  if (!OnAfterExport.Empty()) OnAfterExport.Invoke(this, EventArgs::Empty());
}

bool DocumentModel::RaiseCalculateDocumentVariable(CalculateDocumentVariableEventArgs& args) {
  // False means that no handler exists or that none marked the arguments as handled. A handler may
  // have altered them without doing so, so the caller should go by the result.
  if (OnCalculateDocumentVariable.Empty()) return false;
  OnCalculateDocumentVariable.Invoke(this, args);
  return args.Handled();
}

// Before export and insertion.

void DocumentModel::UnwrapFieldsWhenDisabled(PieceTable& pieceTable) {
  // Acts for the Disabled setting alone; with any other capability value the fields stay as they
  // are.
  if (DocumentCapabilities()->Fields() != DocumentCapability::Disabled) return;
  // The callback gives the same answer for each field it is asked about, so no kind of field is
  // treated as an exception.
  pieceTable.ProcessFieldsRecursive(nullptr, [](const Field&) { return false; });
}

void DocumentModel::PreprocessContentBeforeExport(RichTextDocumentFormat format) {
  for (CustomPieceTable* story : GetPieceTables(false)) {
    auto* pieceTable = dynamic_cast<PieceTable*>(story);
    if (!pieceTable) continue;
    // Fields are dealt with first, so the story's own preparation works on content in which
    // disabled fields have already been processed.
    UnwrapFieldsWhenDisabled(*pieceTable);
    pieceTable->PreprocessContentBeforeExport(format);
  }
}

void DocumentModel::PreprocessContentBeforeInsert(PieceTable* destination, int32_t /*position*/) {
  // The direction matters: this model holds the content to insert and takes its data services from
  // the destination's model. The destination is dereferenced, so it must not be null.
  InheritDataServices(*destination->DocumentModel());
}

void DocumentModel::InheritServicesForExport(DocumentModel& documentModel) {
  // Takes the same data services as an insertion does, and the URI provider in addition.
  InheritDataServices(documentModel);
  InheritUriProviderService(documentModel);
}

bool DocumentModel::QueryEncryptionPassword(String& password) {
  // The stored password replaces whatever the caller passed in and serves as the starting value,
  // which the handler may change. Without a handler the stored one stands and the answer is true;
  // otherwise the handler's own answer is returned.
  password = encryptionProperties_->Password();
  return OnEncryptionPasswordQuery ? OnEncryptionPasswordQuery(this, password) : true;
}

void DocumentModel::EnsureImagesLoadComplete() {
  for (CustomPieceTable* story : GetPieceTables(false))
    if (auto* pieceTable = dynamic_cast<PieceTable*>(story))
      EnsurePieceTableImagesLoadComplete(*pieceTable);
}

void DocumentModel::EnsurePieceTableImagesLoadComplete(PieceTable& pieceTable) {
  pieceTable.EnsureImagesLoadComplete();
}

// Fields.

void DocumentModel::ToggleAllFieldCodes(bool showCodes) {
  // One batch encloses all stories, so their changes are collected and handled together at its
  // end, not story by story.
  InModelBatch(this, [&] {
    for (CustomPieceTable* story : GetPieceTables(false))
      if (auto* pieceTable = dynamic_cast<SimplePieceTable*>(story))
        pieceTable->ToggleAllFieldCodes(showCodes);
  });
  // Follows the batch, once each story has its new field state.
  ResetParagraphs();
}

// Mail merge.

MailMergeDataMode DocumentModel::GetMailMergeDataMode() const {
  // The properties are null until CreateMailMergeObjects has run, and that counts as not viewing
  // merged data.
  return mailMergeProperties_ && mailMergeProperties_->ViewMergedData()
             ? MailMergeDataMode::ViewMergedData
             : MailMergeDataMode::None;
}

MergeFieldNameList DocumentModel::GetDatabaseFieldNames() const {
  // Column names are asked for only when the controller is ready; before that the list is empty,
  // which is no error.
  if (!mailMergeDataController_ || !mailMergeDataController_->IsReady()) return {};
  return mailMergeDataController_->GetColumnNames();
}

void DocumentModel::CreateMailMergeObjects() {
  mailMergeDataController_ = std::make_unique<RichTextDataControllerAdapter>();
  // Every notification of the data (opening, closing, new content, another current record)
  // updates the fields.
  mailMergeDataController_->DataSourceChanged.Add(
      [this](void*, EventArgs&) { OnMailMergeDataSourceChanged(); });
  if (mailMergeDataService_) mailMergeDataService_->DestroyDataController();
  // The service receives a plain pointer to the controller this model owns, so the controller has
  // to be created first.
  mailMergeDataService_ = std::make_shared<MailMergeDataService>(mailMergeDataController_.get());
  // The earlier registrations go before the new ones are added, so a repeated call does not leave
  // an old service behind. One object then answers under both interfaces.
  RemoveService<IFieldDataService>();
  RemoveService<IMailMergeDataService>();
  AddService<IFieldDataService>(mailMergeDataService_);
  AddService<IMailMergeDataService>(mailMergeDataService_);
  mailMergeProperties_ = std::make_unique<MailMergeProperties>();
  mailMergeProperties_->DataSourceChanged.Add(
      [this](void*, EventArgs&) { OnMailMergeDataSourceChanged(); });
  mailMergeProperties_->ViewMergedDataChanged.Add([this](void*, EventArgs&) {
    // The option is stored before the fields are updated, so the update already finds the new
    // viewing mode there.
    MailMergeOptions().SetViewMergedData(mailMergeProperties_->ViewMergedData());
    UpdateFields(UpdateFieldOperationType::Normal);
  });
}

void DocumentModel::OnMailMergeDataSourceChanged() {
  // The source is read from the controller even when the properties raised the event, so both
  // routes store the same value.
  MailMergeOptions().SetDataSource(mailMergeDataController_->GetDataSource());
  UpdateFields(UpdateFieldOperationType::Normal);
}

bool DocumentModel::RaiseMailMergeStarted(MailMergeStartedEventArgs& args) {
  // True means go on, which is also the answer without listeners; a listener stops the merge by
  // cancelling. The record events below follow the same rule.
  if (OnMailMergeStarted.Empty()) return true;
  OnMailMergeStarted.Invoke(this, args);
  return !args.Cancel();
}

bool DocumentModel::RaiseMailMergeRecordStarted(MailMergeRecordStartedEventArgs& args) {
  if (OnMailMergeRecordStarted.Empty()) return true;
  OnMailMergeRecordStarted.Invoke(this, args);
  return !args.Cancel();
}

bool DocumentModel::RaiseMailMergeRecordFinished(MailMergeRecordFinishedEventArgs& args) {
  if (OnMailMergeRecordFinished.Empty()) return true;
  OnMailMergeRecordFinished.Invoke(this, args);
  return !args.Cancel();
}

void DocumentModel::RaiseMailMergeFinished(MailMergeFinishedEventArgs& args) {
  if (!OnMailMergeFinished.Empty()) OnMailMergeFinished.Invoke(this, args);
}

void DocumentModel::RaiseMailMergeGetTargetDocument(MailMergeGetTargetDocumentEventArgs& args) {
  // There is no result to return; a listener answers through the arguments, which are passed by
  // reference.
  if (!OnMailMergeGetTargetDocument.Empty()) OnMailMergeGetTargetDocument.Invoke(this, args);
}

// The end of a batch.

bool DocumentModel::IsSpecialEmptyParagraphAfterInnerTable(const Paragraph& paragraph,
                                                           const TableCell* cell) {
  // Recognises the closing paragraph of a cell that directly follows a nested table. If a cell
  // ends at paragraph 8 and paragraph 7 lies in a table whose parent cell is that cell, paragraph
  // 8 qualifies. Several boxes, or boxes that are not valid, rule it out.
  const SimpleParagraphBoxCollection& boxes = paragraph.BoxCollection();
  if (!cell || boxes.Count() > 1 || !boxes.IsValid()) return false;
  const int32_t index = paragraph.Index();
  // The first paragraph has no predecessor, so this test also protects the lookup of index - 1
  // below.
  if (index <= 0 || cell->EndParagraphIndex() != index) return false;
  const auto* pieceTable = static_cast<const PieceTable*>(paragraph.PieceTable());
  const auto& paragraphs = pieceTable->Paragraphs();
  const auto* previous = static_cast<const Paragraph*>(paragraphs.GetItem(index - 1));
  const auto* previousCell = static_cast<const TableCell*>(previous->GetCellCore());
  // The parent must be this very cell. A preceding paragraph of the same cell fails, since its own
  // table has a different parent, and so does one from a table nested a level deeper.
  return previousCell && previousCell->GetTable()->ParentCell() == cell;
}

bool DocumentModel::ShouldFormatSpecialEmptyParagraph() const {
  const SimpleSelection* selection = Selection();
  // Accepts a plain caret alone: one selection item of zero length.
  if (!selection || selection->ItemCount() != 1 || selection->Length() != 0) return false;
  const auto* pieceTable = dynamic_cast<const PieceTable*>(selection->PieceTable());
  if (!pieceTable) return false;
  const int32_t start = selection->Start();
  // Checked before the search, so that it is not asked for a position outside the story. The end
  // position itself is allowed, because the caret can stand there.
  if (start < 0 || start > pieceTable->DocumentEndLogPosition()) return false;
  const int32_t index = pieceTable->FindParagraphIndex(start);
  if (index < 0 || index >= pieceTable->Paragraphs().Count()) return false;
  const auto* paragraph = static_cast<const Paragraph*>(pieceTable->Paragraphs().GetItem(index));
  return IsSpecialEmptyParagraphAfterInnerTable(
      *paragraph, static_cast<const TableCell*>(paragraph->GetCellCore()));
}

void DocumentModel::FormatSpecialEmptyParagraph(const DocumentModelDeferredChanges& changes) {
  using A = DocumentModelChangeAction;
  // Without a selection change in the batch, the caret cannot have entered or left such a
  // paragraph in a way this step has to handle.
  if (!changes.ChangeActions().Contains(A::RaiseSelectionChanged)) return;
  CustomPieceTable* active = GetActivePieceTableCore();
  if (ShouldFormatSpecialEmptyParagraph()) {
    const int32_t start = Selection()->Start();
    const auto* pieceTable = static_cast<const PieceTable*>(Selection()->PieceTable());
    const int32_t index = pieceTable->FindParagraphIndex(start);
    // The run is remembered so that the paragraph can be laid out again when the caret leaves it,
    // at which point the selection no longer leads to it.
    specialEmptyParagraphRunIndex_ = pieceTable->Paragraphs().GetItem(index)->FirstRunIndex();
    ApplyChangesCore(active, {A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout},
                     specialEmptyParagraphRunIndex_, specialEmptyParagraphRunIndex_);
    isLastSelectionInEmptySpecialParagraph_ = true;
  } else if (isLastSelectionInEmptySpecialParagraph_) {
    // The caret has left: the remembered run is laid out once more, and clearing the flag keeps
    // later selection changes from repeating this.
    ApplyChangesCore(active, {A::Redraw, A::ResetPrimaryLayout, A::ResetSecondaryLayout},
                     specialEmptyParagraphRunIndex_, specialEmptyParagraphRunIndex_);
    isLastSelectionInEmptySpecialParagraph_ = false;
  }
}

void DocumentModel::PerformAutoCorrect() {
  std::shared_ptr<IAutoCorrectService> service = GetService<IAutoCorrectService>();
  if (!service) return;
  std::unique_ptr<AutoCorrectInfo> info = service->CalculateAutoCorrectInfo();
  // Working out a correction and applying it are separate steps. A missing or null result means
  // there is nothing to correct, and the text stays as typed.
  if (info && !info->IsNull()) service->ApplyAutoCorrectInfo(*info);
}

void DocumentModel::ResetTemporaryLayout() {
  if (const std::shared_ptr<IDocumentLayoutService> layout = GetService<IDocumentLayoutService>())
    layout->ResetTemporaryLayout();
}

void DocumentModel::OnLayoutUnitChanged() {
  SimpleDocumentModel::OnLayoutUnitChanged();
  // This run is held by the model itself, outside the stories' run lists, so the loop below would
  // not reach it.
  if (lineNumberRun_) lineNumberRun_->ResetFontCacheIndex();
  for (CustomPieceTable* story : GetPieceTables(true)) {
    const RunCollection& runs = story->Runs();
    // A cached font index was looked up under the former unit, so each run has to look its font up
    // again.
    for (int32_t i = 0; i < runs.Count(); ++i) runs.Items(i)->ResetFontCacheIndex();
  }
  // Comes last, so that paragraphs measured anew find no run with an old font index.
  ResetParagraphs();
}

}  // namespace qv::wp
