// The document server as the document API and other model parts hold it: a shared object
// that owns one inner document server, acts as its owner (events without a sender, the server
// measurement strategy, the server options) and exposes it through the server interface, the
// service container and the layout provider.
#pragma once

#include <memory>

#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/server/document_server.h"
#include "wordprocessor/server/rich_text_document_layout.h"

namespace qv::wp {

// Held through std::shared_ptr (make it with Create); owns its inner server. The inner
// servers it hands out through CreateDocumentContainer and CreateDocumentServer belong to
// their callers and must not outlive it. Every call forwards to the inner server and is
// guarded: without one, queries answer false, empty, none or Document and commands do
// nothing (CreateNewDocument answers true).
class InternalRichTextDocumentServer : public IRichTextDocumentServer,
                                       public IServiceContainer,
                                       public IRichTextDocumentLayoutProvider,
                                       public IInnerRichTextDocumentServerOwner,
                                       public IInternalRichTextDocumentServer {
 public:
  // Over the given model (which stays its owner's) or over a model of its own.
  static std::shared_ptr<InternalRichTextDocumentServer> Create(
      DocumentModel* documentModel = nullptr);
  ~InternalRichTextDocumentServer() override;

  InnerRichTextDocumentServer* InnerServer() const { return innerServer_.get(); }
  DocumentModel* GetDocumentModel() const override;
  RichTextControlOptionsBase* Options() const;
  CalculationModeType LayoutCalculationMode() const;

  // IRichTextDocumentServer.
  bool IsUpdateLocked() const override;
  BatchUpdateHelper* GetBatchUpdateHelper() override;
  void BeginUpdate() override;
  void EndUpdate() override;
  void CancelUpdate() override;
  std::shared_ptr<IRichTextDocument> Document() override;
  float DpiX() const override;
  float DpiY() const override;
  bool Modified() const override;
  core::String Text() const override;
  RichTextDocumentUnit MeasurementUnit() const override;
  DocumentLayoutUnit LayoutUnit() const override;
  void SetModified(bool value) override;
  void SetText(const core::String& value) override;
  void SetMeasurementUnit(RichTextDocumentUnit value) override;
  void SetLayoutUnit(DocumentLayoutUnit value) override;
  Event& AfterExport() override { return innerServer_->OnAfterExport; }
  Event& SelectionChanged() override { return innerServer_->OnSelectionChanged; }
  Event& DocumentLoaded() override { return innerServer_->OnDocumentLoaded; }
  Event& EmptyDocumentCreated() override { return innerServer_->OnEmptyDocumentCreated; }
  DocumentClosingQueryEvent& DocumentClosing() override { return innerServer_->OnDocumentClosing; }
  Event& ContentChanged() override { return innerServer_->OnContentChanged; }
  Event& ModifiedChanged() override { return innerServer_->OnModifiedChanged; }
  Event& UnitChanging() override { return innerServer_->OnUnitChanging; }
  Event& UnitChanged() override { return innerServer_->OnUnitChanged; }
  core::Event<void*, CalculateDocumentVariableEventArgs&>& CalculateDocumentVariable() override {
    return innerServer_->OnCalculateDocumentVariable;
  }
  core::Event<void*, BeforeImportEventArgs&>& BeforeImport() override {
    return innerServer_->OnBeforeImport;
  }
  core::Event<void*, BeforeExportEventArgs&>& BeforeExport() override {
    return innerServer_->OnBeforeExport;
  }
  Event& InitializeDocument() override { return innerServer_->OnInitializeDocument; }
  Event& RtfTextChanged() override { return innerServer_->OnRtfTextChanged; }
  core::String RtfText() const override;
  void SetRtfText(const core::String& value) override;
  Event& HtmlTextChanged() override { return innerServer_->OnHtmlTextChanged; }
  core::String HtmlText() const override;
  void SetHtmlText(const core::String& value) override;
  bool CreateNewDocument(bool raiseDocumentClosing = false) override;
  void LoadDocument(core::Stream& stream, RichTextDocumentFormat documentFormat) override;
  void SaveDocument(core::Stream& stream, RichTextDocumentFormat documentFormat) override;
  void LoadDocumentTemplate(core::Stream& stream, RichTextDocumentFormat documentFormat) override;

  // The inner server's file operations and mail merge.
  virtual void LoadDocument(const core::String& fileName);
  virtual void LoadDocument(const core::String& fileName, RichTextDocumentFormat documentFormat);
  virtual void LoadDocumentTemplate(const core::String& fileName);
  virtual void LoadDocumentTemplate(const core::String& fileName,
                                    RichTextDocumentFormat documentFormat);
  virtual void SaveDocument(const core::String& fileName, RichTextDocumentFormat documentFormat);
  std::shared_ptr<IRichTextMailMergeOptions> CreateMailMergeOptions();
  void MailMerge(const std::shared_ptr<IRichTextDocument>& targetDocument);
  void MailMerge(const core::String& fileName, RichTextDocumentFormat documentFormat);
  void MailMerge(core::Stream& stream, RichTextDocumentFormat documentFormat);
  void MailMerge(const std::shared_ptr<IRichTextMailMergeOptions>& options,
                 const std::shared_ptr<IRichTextDocument>& targetDocument);
  void MailMerge(const std::shared_ptr<IRichTextMailMergeOptions>& options,
                 const core::String& fileName, RichTextDocumentFormat documentFormat);
  void MailMerge(const std::shared_ptr<IRichTextMailMergeOptions>& options, core::Stream& stream,
                 RichTextDocumentFormat documentFormat);

  // IServiceContainer (the inner server's, which is the model's).
  using IServiceProvider::GetService;
  std::shared_ptr<void> GetService(ServiceType serviceType) override;
  void AddService(ServiceType serviceType, std::shared_ptr<void> serviceInstance) override;
  void AddService(ServiceType serviceType, std::shared_ptr<void> serviceInstance,
                  bool promote) override;
  void AddService(ServiceType serviceType,
                  std::shared_ptr<IServiceCreatorCallback> callback) override;
  void AddService(ServiceType serviceType, std::shared_ptr<IServiceCreatorCallback> callback,
                  bool promote) override;
  void RemoveService(ServiceType serviceType) override;
  void RemoveService(ServiceType serviceType, bool promote) override;
  using IServiceContainer::AddService;
  using IServiceContainer::RemoveService;

  // IRichTextDocumentLayoutProvider.
  std::shared_ptr<IRichTextDocument> GetDocument() override { return Document(); }
  CalculationModeType GetLayoutCalculationMode() override { return LayoutCalculationMode(); }
  DocumentLayout* CalculatePrintDocumentLayout() override;
  DocumentLayout* GetModelDocumentLayout() override;
  Token AddDocumentLayoutInvalidated(
      std::function<void(void*, DocumentLayoutInvalidatedEventArgs&)> handler) override;
  Token AddPageFormatted(std::function<void(void*, PageFormattedEventArgs&)> handler) override;
  Token AddDocumentFormatted(std::function<void(void*, EventArgs&)> handler) override;
  void RemoveDocumentLayoutInvalidated(Token token) override;
  void RemovePageFormatted(Token token) override;
  void RemoveDocumentFormatted(Token token) override;
  void PerformPageSecondaryFormatting(Page* page) override;

  // IInnerRichTextDocumentServerOwner: the inner server's events carry no sender.
  std::shared_ptr<IRichTextDocumentContainer> CreateDocumentContainer(
      CustomDocumentModel* documentModel) override;
  void* GetEventSender() override { return nullptr; }
  std::shared_ptr<IRichTextDocumentServer> CreateDocumentServer(
      CustomDocumentModel* documentModel) override;
  std::unique_ptr<MeasurementAndDrawingStrategy> CreateMeasurementAndDrawingStrategy(
      CustomDocumentModel* documentModel) override;
  std::unique_ptr<RichTextControlOptionsBase> CreateOptions(
      IRichTextDocumentServer* server) override;
  void RaiseDeferredEvents(DocumentModelChangeActions changeActions) override;

 protected:
  InternalRichTextDocumentServer() = default;
  // Makes the inner server and initialises it; subclasses' Create call it once constructed.
  void Initialize(DocumentModel* documentModel);
  // Over the given model, or over a model of its own at the screen's resolution; this object
  // is its owner.
  virtual std::unique_ptr<InnerRichTextDocumentServer> CreateInnerServer(
      DocumentModel* documentModel);
  virtual std::unique_ptr<RichTextControlOptionsBase> CreateOptionsObject(
      IRichTextDocumentServer* server);

 private:
  std::unique_ptr<InnerRichTextDocumentServer> innerServer_;
};

}  // namespace qv::wp
