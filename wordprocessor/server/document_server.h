// The document server: the facade through which the hosts, the editor control and the
// document API create, load, save and merge a word-processing document, bracket its changes
// and hear about them as the server's own events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/base/document_container.h"
#include "wordprocessor/model/base/layout_interfaces.h"
#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/units/events.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/service_manager.h"

namespace qv::core {
class Stream;
}

namespace qv::wp {

class BackgroundFormatter;
class BeforeExportEventArgs;
class BeforeImportEventArgs;
class CharacterProperties;
class DocumentFormattingController;
class DocumentLayout;
class DocumentModel;
class DocumentModelDeferredChanges;
class DocumentServerLayoutService;
class GdiBoxMeasurer;
class Page;
class PieceTable;
class IDocumentSaveOptions;
class IMailMergeOptions;
class IRichTextMailMergeOptions;  // the document API's mail-merge options
class MailMergeOptions;
class PredefinedFontSizeCollection;
class RichTextControlOptionsBase;
class RichTextDocumentLayout;

// The change actions of finished batches held for later, and the runs they cover.
struct DocumentDeferredChanges {
  DocumentModelChangeActions ChangeActions;
  int32_t StartRunIndex = 0;
  int32_t EndRunIndex = 0;
};

// Wraps the server's model for the Model property.
class DocumentModelAccessor {
 public:
  explicit DocumentModelAccessor(DocumentModel* documentModel) : documentModel_(documentModel) {}
  DocumentModel* GetDocumentModel() const { return documentModel_; }

 private:
  DocumentModel* documentModel_;
};

// How much of a layout a change batch makes invalid.
enum class DocumentLayoutResetType : uint8_t {
  None,
  SecondaryLayout,
  AllPrimaryLayout,
  PrimaryLayoutFormPosition
};

// The arguments of the header and footer editing events (they carry nothing).
class HeaderFooterEditingEventArgs : public EventArgs {};
using HeaderFooterEditingEvent = core::Event<void*, HeaderFooterEditingEventArgs&>;

// Owns its options, measurement strategy, helpers and, unless it was given one, its model;
// its owner (not owned) supplies those and dispatches its collected change actions, and
// frees the server. Used from the user-interface thread; only the deferred dispatch is
// locked, so a dispatch asked for while another runs waits (a listener may dispatch again).
//
// Construction is two-phase: the owner calls BeginInitialize and EndInitialize right after
// the constructor, and nothing may be used before.
class InnerRichTextDocumentServer : public IRichTextDocumentServer,
                                    public IServiceContainer,
                                    public IBoxMeasurerProvider,
                                    public IBatchUpdateHandler {
 public:
  // At the screen's resolution, over a model of its own.
  explicit InnerRichTextDocumentServer(IInnerRichTextDocumentServerOwner* owner);
  InnerRichTextDocumentServer(IInnerRichTextDocumentServerOwner* owner, float dpiX, float dpiY);
  // Over an existing model (which stays its owner's), at that model's resolution.
  InnerRichTextDocumentServer(IInnerRichTextDocumentServerOwner* owner,
                              DocumentModel* documentModel);
  InnerRichTextDocumentServer(const InnerRichTextDocumentServer&) = delete;
  InnerRichTextDocumentServer& operator=(const InnerRichTextDocumentServer&) = delete;
  ~InnerRichTextDocumentServer() override;

  // Batch helper, font sizes, the model and its subscriptions, then the owner's options.
  virtual void BeginInitialize();
  // The options' subscription, the measurement strategy and the layout service.
  virtual void EndInitialize();

  IInnerRichTextDocumentServerOwner* Owner() const { return owner_; }
  bool IsDisposed() const { return isDisposed_; }
  // Once set, collected change actions no longer become events (the server never sets it).
  void SetIsDisposed(bool value) { isDisposed_ = value; }
  std::thread::id ThreadId() const { return threadId_; }
  DocumentModel* GetDocumentModel() const override { return documentModel_; }
  DocumentModelAccessor* Model() const { return documentModelAccessor_.get(); }
  // A new model holding the default numbering lists, made on the first read.
  DocumentModel* DocumentModelTemplate();
  RichTextControlOptionsBase* Options() const { return options_.get(); }
  MeasurementAndDrawingStrategy* GetMeasurementAndDrawingStrategy() const {
    return measurementAndDrawingStrategy_.get();
  }
  PredefinedFontSizeCollection* PredefinedFontSizes() const { return predefinedFontSizes_.get(); }
  float DpiX() const override { return dpiX_; }
  float DpiY() const override { return dpiY_; }

  // Manual: no layout is kept. Automatic: the server lays its main story out in print
  // layout in a worker thread (a measurer, the model layout, its formatting controller and
  // the background formatter, made when the mode is switched on and freed when it is
  // switched off), and every change batch rebuilds the layout from the changed position.
  // A failed switch to Automatic leaves the server in Manual mode. In Automatic mode the
  // worker reads the model between batches: the server holds it for its own reads (saves,
  // the text properties, merges), and whoever else reads the model on this thread does so
  // inside a model batch or the formatter's document update.
  CalculationModeType LayoutCalculationMode() const { return layoutCalculationMode_; }
  void SetLayoutCalculationMode(CalculationModeType value);
  virtual DocumentLayout* ModelDocumentLayout() const { return modelDocumentLayout_; }
  // Automatic mode's formatter and its controller; none in Manual mode.
  wp::BackgroundFormatter* BackgroundFormatter() const { return formatter_.get(); }
  DocumentFormattingController* FormattingController() const { return formattingController_.get(); }
  // The final pass of a page of the model layout, taken from the worker; nothing in Manual
  // mode.
  void PerformPageSecondaryFormatting(Page* page);
  // The model layout; NotImplementedException ("Not implemented") without one.
  DocumentLayout* CalculatePrintDocumentLayout();
  // The layout reset a batch with these actions needs.
  static DocumentLayoutResetType CalculateDocumentLayoutResetType(
      DocumentModelChangeActions actions);

  bool Modified() const override;
  void SetModified(bool value) override;
  core::String Text() const override;
  void SetText(const core::String& value) override;
  core::String RtfText() const override;
  void SetRtfText(const core::String& value) override;
  core::String HtmlText() const override;
  void SetHtmlText(const core::String& value) override;
  virtual bool ReadOnly() const { return false; }
  virtual void SetReadOnly(bool /*value*/) {}
  virtual bool Enabled() const { return true; }
  bool IsEditable() const { return !ReadOnly() && Enabled(); }
  bool IsDocumentProtected() const;
  RichTextDocumentUnit MeasurementUnit() const override { return measurementUnit_; }
  void SetMeasurementUnit(RichTextDocumentUnit value) override;
  // Inch while the measurement unit is Document.
  RichTextDocumentUnit UIUnit() const;
  DocumentLayoutUnit LayoutUnit() const override;
  void SetLayoutUnit(DocumentLayoutUnit value) override;
  // The API document, made on the first request (none in this class).
  std::shared_ptr<IRichTextDocument> Document() override;
  std::shared_ptr<IRichTextDocument> NativeDocument() { return Document(); }
  // The layout API object, made once when the owner provides the layout; else none.
  RichTextDocumentLayout* GetDocumentLayout();

  // The server's own batch; it does not lock the model, whose batches drive it.
  bool IsUpdateLocked() const override;
  BatchUpdateHelper* GetBatchUpdateHelper() override { return batchUpdateHelper_.get(); }
  void BeginUpdate() override;
  void EndUpdate() override;
  void CancelUpdate() override;

  // The model's services (none and nothing without a model).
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

  // The measurer of the measurement strategy, or none.
  BoxMeasurer* GetMeasurer() override;

  // Empties the document; with the flag, a modified document asks DocumentClosing first and
  // a refusal keeps it (false).
  bool CreateNewDocument(bool raiseDocumentClosing = false) override;
  // A file is read whole, then the named format, the detected one and the rated ones are
  // tried in turn. Undefined takes the format from the extension (plain text for an unknown
  // one). The file name and format are set before reading; when the load fails they and the
  // password come back, unless the previous document is gone (then the name stays empty).
  // A failed decryption (OLECryptoContainerError) and a cancelled load (core::AbortException)
  // end the load at once; when every attempt fails the last attempt's error passes on.
  void LoadDocument(const core::String& fileName);
  void LoadDocument(const core::String& fileName, RichTextDocumentFormat documentFormat);
  void LoadDocument(core::Stream& stream, RichTextDocumentFormat documentFormat) override;
  // As LoadDocument, but the file name and format are not set beforehand; the format that
  // loads becomes the current one.
  void LoadDocumentTemplate(const core::String& fileName);
  void LoadDocumentTemplate(const core::String& fileName, RichTextDocumentFormat documentFormat);
  void LoadDocumentTemplate(core::Stream& stream, RichTextDocumentFormat documentFormat) override;
  void SaveDocument(core::Stream& stream, RichTextDocumentFormat documentFormat) override;
  // The whole document is written to memory, then to the file through an atomic replace;
  // only then the save options take the file name and format. A failed save leaves the
  // previous file and the options as they were.
  void SaveDocument(const core::String& fileName, RichTextDocumentFormat documentFormat);
  void SaveDocument(const core::String& fileName, RichTextDocumentFormat documentFormat,
                    IDocumentSaveOptions& saveOptions);
  // Writes a model through its export service; InvalidOperationException "Could not find
  // service: IqeDocumentExportManagerService" without one.
  static void SaveDocumentCore(DocumentModel& documentModel, core::Stream& stream,
                               RichTextDocumentFormat documentFormat,
                               const core::String& targetUri);

  // Mail merge of this document over its data. The forms without options take them from
  // CreateMailMergeOptions; the API's options are unwrapped by GetInternalMailMergeOptions.
  // Without options (this class makes none) InvalidOperationException, nothing written. A
  // file is written atomically once the whole merge is in memory.
  virtual std::shared_ptr<IRichTextMailMergeOptions> CreateMailMergeOptions() { return nullptr; }
  void MailMerge(const std::shared_ptr<IRichTextDocument>& targetDocument);
  void MailMerge(const core::String& fileName, RichTextDocumentFormat documentFormat);
  void MailMerge(core::Stream& stream, RichTextDocumentFormat documentFormat);
  void MailMerge(const std::shared_ptr<IRichTextMailMergeOptions>& options,
                 const std::shared_ptr<IRichTextDocument>& targetDocument);
  void MailMerge(const std::shared_ptr<IRichTextMailMergeOptions>& options,
                 const core::String& fileName, RichTextDocumentFormat documentFormat);
  void MailMerge(const std::shared_ptr<IRichTextMailMergeOptions>& options, core::Stream& stream,
                 RichTextDocumentFormat documentFormat);
  // The same with the engine's own options.
  void MailMerge(IMailMergeOptions& options, DocumentModel* targetModel);
  void MailMerge(IMailMergeOptions& options, const core::String& fileName,
                 RichTextDocumentFormat documentFormat);
  void MailMerge(IMailMergeOptions& options, core::Stream& stream,
                 RichTextDocumentFormat documentFormat);

  // True when the document is not modified, else DocumentClosing's answer.
  bool CanCloseDocument();
  // Applies the changes postponed to idle time in one model batch.
  void ApplyIdleChanges();
  bool HasIdleChanges() const { return documentDeferredChangesOnIdle_ != nullptr; }
  // Raises the events of the actions in their fixed order (the owner's dispatch calls it).
  void RaiseDeferredEventsCore(DocumentModelChangeActions changeActions);
  // The default character style back to its defaults, then the font and colour hook.
  void ApplyFontAndForeColor();

  // Raisers the editor control and the API call; each does nothing without listeners.
  // Listener errors are swallowed and answer false.
  bool RaiseUnhandledException(const std::exception& e);
  // The names after the listeners (the given ones without listeners).
  MergeFieldNameList RaiseCustomizeMergeFields(MergeFieldNameList mergeFieldsNames);
  void RaiseActiveViewChanged();
  void RaiseUpdateUI();
  void RaiseBeforePagePaint();
  // True without listeners.
  bool RaiseDocumentClosing();

  // IRichTextDocumentServer's event accessors.
  Event& AfterExport() override { return OnAfterExport; }
  Event& SelectionChanged() override { return OnSelectionChanged; }
  Event& DocumentLoaded() override { return OnDocumentLoaded; }
  Event& EmptyDocumentCreated() override { return OnEmptyDocumentCreated; }
  DocumentClosingQueryEvent& DocumentClosing() override { return OnDocumentClosing; }
  Event& ContentChanged() override { return OnContentChanged; }
  Event& ModifiedChanged() override { return OnModifiedChanged; }
  Event& UnitChanging() override { return OnUnitChanging; }
  Event& UnitChanged() override { return OnUnitChanged; }
  core::Event<void*, CalculateDocumentVariableEventArgs&>& CalculateDocumentVariable() override {
    return OnCalculateDocumentVariable;
  }
  core::Event<void*, BeforeImportEventArgs&>& BeforeImport() override { return OnBeforeImport; }
  core::Event<void*, BeforeExportEventArgs&>& BeforeExport() override { return OnBeforeExport; }
  Event& InitializeDocument() override { return OnInitializeDocument; }
  Event& RtfTextChanged() override { return OnRtfTextChanged; }
  Event& HtmlTextChanged() override { return OnHtmlTextChanged; }

  // Sender: the server itself. DocumentLayoutInvalidated comes on the thread that changed
  // the model. PageFormatted (each page the model layout completes) and DocumentFormatted
  // (the last one) come on the thread that formatted the page: the worker, or the thread
  // waiting for the layout. Listeners that touch the user interface post their work there
  // (platform's PostToUiThread); they are added and removed while the worker is held (the
  // layout provider's calls do so) or before Automatic mode.
  DocumentLayoutInvalidatedEvent OnDocumentLayoutInvalidated;
  Event OnDocumentFormatted;
  PageFormattedEvent OnPageFormatted;
  // Sender: the owner's event sender.
  Event OnContentChanged;
  Event OnPlainTextChanged;
  Event OnRtfTextChanged;
  Event OnHtmlTextChanged;
  Event OnOpenXmlBytesChanged;
  Event OnModifiedChanged;
  Event OnUnitChanging;
  Event OnUnitChanged;
  CalculateDocumentVariableEvent OnCalculateDocumentVariable;
  core::Event<void*, BeforeImportEventArgs&> OnBeforeImport;
  core::Event<void*, BeforeExportEventArgs&> OnBeforeExport;
  Event OnAfterExport;
  Event OnInitializeDocument;
  RichTextInvalidFormatExceptionEvent OnInvalidFormatException;
  RichTextUnhandledExceptionEvent OnUnhandledException;
  Event OnSelectionChanged;
  HeaderFooterEditingEvent OnStartHeaderFooterEditing;
  HeaderFooterEditingEvent OnFinishHeaderFooterEditing;
  Event OnDocumentProtectionChanged;
  Event OnActiveViewChanged;
  Event OnDocumentLoaded;
  Event OnEmptyDocumentCreated;
  Event OnUpdateUI;
  DocumentClosingQueryEvent OnDocumentClosing;
  CustomizeMergeFieldsEvent OnCustomizeMergeFields;
  MailMergeStartedEvent OnMailMergeStarted;
  MailMergeRecordStartedEvent OnMailMergeRecordStarted;
  MailMergeRecordFinishedEvent OnMailMergeRecordFinished;
  MailMergeFinishedEvent OnMailMergeFinished;
  MailMergeGetTargetDocumentEvent OnMailMergeGetTargetDocument;
  Event OnPageBackgroundChanged;
  Event OnBeforePagePaint;

 protected:
  // The model when none was given: a new, empty one owned by the server.
  virtual std::unique_ptr<DocumentModel> CreateDocumentModelCore();
  virtual std::shared_ptr<IRichTextDocument> CreateNativeDocument() { return nullptr; }
  // The password for an encrypted package; none here (the editor control asks the user).
  virtual bool QueryEncryptionPassword(core::String& password);
  // The engine's options of a merge run made from the API's; none here.
  virtual std::unique_ptr<MailMergeOptions> GetInternalMailMergeOptions(
      const std::shared_ptr<IRichTextMailMergeOptions>& options);
  virtual std::shared_ptr<DocumentServerLayoutService> CreateLayoutService();
  // The editor control updates its user interface here (raising OnUpdateUI).
  virtual void UpdateUI() {}
  // The editor control applies its own font and colour to the default character style.
  virtual void ApplyFontAndForeColorCore(CharacterProperties& /*properties*/) {}
  virtual void OnFirstBeginUpdateCore() {}
  virtual void OnLastEndUpdateCore() {}
  // A subclass that keeps a model layout in Manual mode supplies it here.
  void SetModelDocumentLayout(DocumentLayout* value) { modelDocumentLayout_ = value; }
  // The reaction to the changes of a finished model batch. Automatic: the layout is
  // rebuilt from the changed position and, when the batch resets the layout,
  // DocumentLayoutInvalidated names the page of that position (the page it would be
  // inserted at when none holds it). Manual: a model layout a subclass keeps is dropped
  // (DocumentLayoutInvalidated with page 0) when the batch resets the layout.
  virtual void OnDocumentModelLayoutChanged(DocumentModelDeferredChanges& changes);
  // The live layout's reset through the server's changes handler: the position the layout
  // restarts from (invalid when the batch resets nothing).
  virtual DocumentModelPosition NotifyLayoutOfChange(PieceTable& pieceTable,
                                                     DocumentModelDeferredChanges& changes,
                                                     DocumentLayoutResetType resetType);
  virtual void CreateLayoutInfrastructure();
  virtual void DestroyLayoutInfrastructure();
  void RaiseDocumentLayoutInvalidated(int32_t pageIndex);
  void RaisePageFormatted(int32_t pageIndex);
  void RaiseDocumentFormatted();

  // IBatchUpdateHandler.
  void OnFirstBeginUpdate() override { OnFirstBeginUpdateCore(); }
  void OnBeginUpdate() override {}
  void OnEndUpdate() override {}
  void OnLastEndUpdate() override { OnLastEndUpdateCore(); }
  void OnCancelUpdate() override {}
  void OnLastCancelUpdate() override { OnLastEndUpdateCore(); }

  void* EventSender() const;

 private:
  void SubscribeDocumentModelEvents();
  void UnsubscribeDocumentModelEvents();
  void SubscribeOptionsEvents();
  void UnsubscribeOptionsEvents();
  void RegisterLayoutService();
  void UnregisterLayoutService();
  void CreateDocumentModelTemplate();
  void RecreateMeasurementAndDrawingStrategy();
  void ApplyLayoutUnitChange();
  void ApplyMailMergeOptions();

  // The model's batch notifications and the end-update core.
  void OnBeginDocumentUpdate();
  void OnEndDocumentUpdate(DocumentModelDeferredChanges& changes);
  void OnEndDocumentUpdateCore(DocumentModelDeferredChanges& changes);
  void ReleaseFormatterAfterBatch();
  DocumentModelChangeActions ProcessChangeActions(DocumentModelDeferredChanges& changes);
  void ApplyChangeActions(DocumentModelChangeActions actions);

  void RaiseContentChanged(bool suppressBindingNotifications);
  void RaiseTextEvents();
  void RaiseWithEmptyHistory(Event& event);
  void RaiseActivePieceTableChanged();
  void Raise(Event& event);

  void LoadFileCore(const core::String& fileName, RichTextDocumentFormat documentFormat,
                    bool isTemplate);
  bool LoadDocumentCore(core::Stream& stream, RichTextDocumentFormat documentFormat,
                        const core::String& sourceUri);
  bool TryLoadDocument(core::Stream& stream, RichTextDocumentFormat documentFormat,
                       const core::String& sourceUri, std::exception_ptr& failure);
  void SaveStreamCore(core::Stream& stream, RichTextDocumentFormat documentFormat,
                      const core::String& targetUri);

  std::unique_ptr<MailMergeOptions> RequireInternalOptions(
      const std::shared_ptr<IRichTextMailMergeOptions>& options);
  void MailMergeCore(IMailMergeOptions& options, DocumentModel& targetModel);
  // Merges into a new model and hands it to `save`; the model is freed on every path.
  void MailMergeToNewModel(IMailMergeOptions& options,
                           const std::function<void(DocumentModel&)>& save);

  IInnerRichTextDocumentServerOwner* owner_;
  bool isDisposed_ = false;
  std::thread::id threadId_;
  std::unique_ptr<BatchUpdateHelper> batchUpdateHelper_;
  std::unique_ptr<PredefinedFontSizeCollection> predefinedFontSizes_;
  DocumentModel* existingDocumentModel_ = nullptr;
  DocumentModel* documentModel_ = nullptr;
  std::unique_ptr<DocumentModel> ownDocumentModel_;
  std::unique_ptr<DocumentModelAccessor> documentModelAccessor_;
  std::unique_ptr<DocumentModel> documentModelTemplate_;
  std::unique_ptr<RichTextControlOptionsBase> options_;
  std::unique_ptr<MeasurementAndDrawingStrategy> measurementAndDrawingStrategy_;
  std::unique_ptr<DocumentDeferredChanges> documentDeferredChanges_;
  std::unique_ptr<DocumentDeferredChanges> documentDeferredChangesOnIdle_;
  RichTextDocumentUnit measurementUnit_ = RichTextDocumentUnit::Document;
  std::shared_ptr<IRichTextDocument> nativeDocument_;
  std::unique_ptr<RichTextDocumentLayout> documentLayout_;
  bool documentLayoutCreated_ = false;
  float dpiX_;
  float dpiY_;
  CalculationModeType layoutCalculationMode_ = CalculationModeType::Manual;
  DocumentLayout* modelDocumentLayout_ = nullptr;
  // Automatic mode's layout objects, freed in the reverse order.
  std::unique_ptr<GdiBoxMeasurer> measurer_;
  std::unique_ptr<DocumentLayout> ownModelDocumentLayout_;
  std::unique_ptr<DocumentFormattingController> formattingController_;
  std::unique_ptr<wp::BackgroundFormatter> formatter_;
  uint64_t pageFormattingToken_ = 0;
  uint64_t layoutWorkerToken_ = 0;
  // The formatter is held from the first change of a model batch made on the server's
  // thread to the end of the server's reaction to it.
  bool formatterHeldForBatch_ = false;
  std::shared_ptr<DocumentServerLayoutService> layoutService_;
  // Removes one model subscription each.
  std::vector<std::function<void()>> modelSubscriptions_;
  uint64_t optionsToken_ = 0;
  bool optionsSubscribed_ = false;
  bool passwordQueryInstalled_ = false;
  // Counts the model's document-cleared notifications: a load that failed after one no
  // longer holds the previous document.
  int64_t documentClearedCount_ = 0;
  std::recursive_mutex dispatchMutex_;
};

}  // namespace qv::wp
