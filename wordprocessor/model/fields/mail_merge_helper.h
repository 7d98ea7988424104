// The mail-merge helper: builds the merged document from a template, the options of a run
// and an empty target, one record document per record, with the merge events raised on
// the template's model.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"

namespace qv::wp {

class CustomPieceTable;
class DocumentModel;
class IFieldCalculatorService;
class IInnerRichTextDocumentContainerOwner;
class IMailMergeDataService;
class IMailMergeOptions;
class IProgressIndicationService;
class IUriStreamService;
class MailMergeStartedEventArgs;
class PieceTable;
class Section;
class SectionFooter;
class SectionHeader;
struct DocumentModelPosition;
enum class RichTextMergeMode : uint8_t;

// One helper serves one ExecuteMailMerge. The source model, the options and the owner stay
// their caller's and must outlive the helper; the owner (which may be null) wraps models as
// documents for the event listeners. Every record is a fresh model holding a copy of the
// source's main story, whose fields are updated with the record's values before it is
// appended to the target.
class MailMergeHelperBase {
 public:
  // Without a progress service, progress goes to the one registered in the source model.
  MailMergeHelperBase(IInnerRichTextDocumentContainerOwner* documentServerOwner,
                      std::shared_ptr<IProgressIndicationService> progressIndication,
                      IMailMergeOptions& options, DocumentModel* sourceModel);
  MailMergeHelperBase(const MailMergeHelperBase&) = delete;
  MailMergeHelperBase& operator=(const MailMergeHelperBase&) = delete;
  virtual ~MailMergeHelperBase();

  virtual core::String GetOperationDescription() = 0;
  virtual DocumentModel* GetSourceModel() const { return sourceModel_; }
  virtual IMailMergeOptions& GetOptions() const { return options_; }
  // Merges every record of the source's data (or the options' data) into the target.
  // Nothing happens when there is no data or no first record. The run's data service is
  // ended on every path; a record whose document cannot be filled is left out, and the
  // failure passes on with progress ended.
  virtual void ExecuteMailMerge(DocumentModel* targetModel);

 protected:
  virtual void MergeAllRecords(DocumentModel* targetModel, IMailMergeDataService& dataService);
  // One record: false ends the run.
  virtual bool ProcessRecord(DocumentModel* targetModel, IMailMergeDataService& dataService,
                             const std::shared_ptr<IFieldCalculatorService>& calculatorService,
                             const std::shared_ptr<IUriStreamService>& uriService, bool isFirst);
  virtual bool MergeRecordDocument(DocumentModel* targetModel, DocumentModel* recordModel,
                                   IMailMergeDataService& dataService, bool isFirst);
  virtual void AppendRecordDocument(DocumentModel* targetModel, DocumentModel* recordModel,
                                    bool isFirst, IMailMergeDataService& dataService);
  virtual void BeforeRecordStarted(DocumentModel* /*recordModel*/) {}
  virtual void UpdateRecordFields(DocumentModel* recordModel, IMailMergeDataService& dataService);
  virtual void InsertRecordSeparator(DocumentModel* /*targetModel*/, bool /*isFirst*/) {}
  virtual void CopyRecordHeadersFooters(DocumentModel* recordModel, DocumentModel* targetModel);
  virtual bool IsNewSectionMode() const { return false; }
  // The document end of the story.
  virtual DocumentModelPosition GetTargetPosition(CustomPieceTable* pieceTable);
  // True to go on.
  virtual bool NotifyMergeStarted(IMailMergeDataService& dataService,
                                  DocumentModel* targetModel) = 0;
  virtual bool NotifyRecordStarted(IMailMergeDataService& dataService, DocumentModel* targetModel,
                                   DocumentModel* recordModel);
  virtual bool NotifyRecordFinished(IMailMergeDataService& dataService, DocumentModel* targetModel,
                                    DocumentModel* recordModel);
  virtual void NotifyMergeFinished(IMailMergeDataService& dataService, DocumentModel* targetModel);
  // The source's character, paragraph and table styles (as far as the target allows each
  // kind) by name: a target style of the same name stays as it is.
  virtual void CopyTemplateStylesToTarget(DocumentModel* targetModel, DocumentModel* sourceModel);
  // The record's merge fields read the run's record; its other fields calculate and load
  // linked pictures with the source's services.
  virtual void SetRecordServices(DocumentModel* recordModel, IMailMergeDataService* dataService,
                                 const std::shared_ptr<IFieldCalculatorService>& calculatorService,
                                 const std::shared_ptr<IUriStreamService>& uriService);
  virtual void UpdateModelFields(DocumentModel* model);
  virtual void UpdateModelFieldsCore(DocumentModel* model);
  // A final merge of the story's fields: merge fields become their values.
  virtual void UpdatePieceTableFields(PieceTable* pieceTable);
  // Whether the template is copied into a record with its last paragraph fixed.
  virtual bool NeedFixLastParagraph(PieceTable* /*pieceTable*/) { return true; }

  IInnerRichTextDocumentContainerOwner* DocumentServerOwner() const { return documentServerOwner_; }

  void PrepareTargetModel(DocumentModel* targetModel);
  // The record's events and field update: false when a listener cancelled.
  bool PrepareRecord(DocumentModel* targetModel, DocumentModel* recordModel,
                     IMailMergeDataService& dataService);
  // The whole source story at the end of the target story, then the last section's
  // settings.
  void CopyPieceTableContent(PieceTable* source, PieceTable* target);
  void CopyLastSectionSettings(PieceTable* source, PieceTable* target);
  // The source section's own headers and footers, each into a new one of the target
  // section.
  void CopySectionHeadersFooters(Section* sourceSection, Section* targetSection);
  void CopyHeaderFooter(SectionHeader* source, Section* targetSection);
  void CopyHeaderFooter(SectionFooter* source, Section* targetSection);

 private:
  IInnerRichTextDocumentContainerOwner* documentServerOwner_;
  IMailMergeOptions& options_;
  DocumentModel* sourceModel_;
  std::shared_ptr<IProgressIndicationService> progressIndication_;
};

// The helper the document server uses: the options' merge mode chooses the separation of
// the records, and a started-event listener names the progress operation.
class MailMergeHelper : public MailMergeHelperBase {
 public:
  using MailMergeHelperBase::MailMergeHelperBase;
  ~MailMergeHelper() override;

  // What the last started event's listener wrote into OperationDescription.
  core::String GetOperationDescription() override;

 protected:
  // NewSection: a section break (next page) before every record but the first.
  void InsertRecordSeparator(DocumentModel* targetModel, bool isFirst) override;
  bool IsNewSectionMode() const override;
  bool NotifyMergeStarted(IMailMergeDataService& dataService, DocumentModel* targetModel) override;
  // JoinTables over a template that ends with a table and an empty paragraph.
  bool NeedFixLastParagraph(PieceTable* pieceTable) override;
  RichTextMergeMode GetMergeMode() const;

 private:
  std::unique_ptr<MailMergeStartedEventArgs> startedArgs_;
};

}  // namespace qv::wp
