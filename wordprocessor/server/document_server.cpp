// The document server: construction, the model's notifications turned into the server's
// events, loading with detection, saving, mail merge, units, options and idle changes.
#include "wordprocessor/server/document_server.h"

#include <algorithm>
#include <climits>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/data/dataset.h"
#include "wordprocessor/layout/background/background_formatter.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/measuring/explicit_measurer_provider.h"
#include "wordprocessor/layout/pages/print_layout_controllers.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_layout_hold.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/base/import_export_helpers.h"
#include "wordprocessor/model/base/import_export_services.h"
#include "wordprocessor/model/fields/document_variables.h"
#include "wordprocessor/model/fields/mail_merge_data_controller.h"
#include "wordprocessor/model/fields/mail_merge_helper.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/formatting/predefined_font_sizes.h"
#include "wordprocessor/model/numbering/default_numbering_lists.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/styles/styles.h"
#include "wordprocessor/server/document_changes_handler.h"
#include "wordprocessor/server/document_server_layout_service.h"
#include "wordprocessor/server/document_server_options.h"
#include "wordprocessor/server/rich_text_document_layout.h"

namespace qv::wp {

namespace {

using Action = DocumentModelChangeAction;

// The page holding the position, or the index it would be inserted at when no page holds it
// (after the pages laid out so far, or between two).
int32_t FindPageIndex(const DocumentLayout& layout, const DocumentModelPosition& position) {
  const int32_t index =
      layout.Pages.BinarySearchBoxIndex(position.PieceTable, position.LogPosition);
  // A miss comes back as minus the insertion index minus one. With three pages laid out, a
  // position after them gives -4 and so index 3; a position before the first page gives -1 and so
  // 0.
  return index < 0 ? -index - 1 : index;
}

// Holds the server's own worker while this thread formats one of its pages.
class ScopedFormatterHold {
 public:
  // A null formatter makes the hold do nothing, both here and in the destructor.
  explicit ScopedFormatterHold(BackgroundFormatter* formatter) : formatter_(formatter) {
    if (formatter_) formatter_->BeginDocumentUpdate();
  }
  // A copy would end the same document update twice for one begin.
  ScopedFormatterHold(const ScopedFormatterHold&) = delete;
  ScopedFormatterHold& operator=(const ScopedFormatterHold&) = delete;
  // Runs on every way out of the scope, so an exception during page formatting can't leave the
  // worker held.
  ~ScopedFormatterHold() {
    if (formatter_) formatter_->EndDocumentUpdate();
  }

 private:
  // Not owned; it must outlive the hold.
  BackgroundFormatter* formatter_;
};

}  // namespace

// Construction and destruction.

InnerRichTextDocumentServer::InnerRichTextDocumentServer(IInnerRichTextDocumentServerOwner* owner)
    : InnerRichTextDocumentServer(owner, DpiSupport::GetScreenDpiX(), DpiSupport::GetScreenDpiY()) {
}

// Just records its arguments. The model, the options and the batch helper come with
// BeginInitialize, the drawing strategy and layout service with EndInitialize.
InnerRichTextDocumentServer::InnerRichTextDocumentServer(IInnerRichTextDocumentServerOwner* owner,
                                                         float dpiX, float dpiY)
    : owner_(owner), dpiX_(dpiX), dpiY_(dpiY) {}

// The resolution follows the given model. With a null model the screen's resolution is used, and
// BeginInitialize then creates a model of the server's own.
InnerRichTextDocumentServer::InnerRichTextDocumentServer(IInnerRichTextDocumentServerOwner* owner,
                                                         DocumentModel* documentModel)
    : owner_(owner),
      existingDocumentModel_(documentModel),
      dpiX_(documentModel ? documentModel->ScreenDpiX() : DpiSupport::GetScreenDpiX()),
      dpiY_(documentModel ? documentModel->ScreenDpiY() : DpiSupport::GetScreenDpiY()) {}

// The order matters: whatever uses the model goes first, so documentModel_ must stay valid through
// the layout teardown, the service removal and the unsubscribing.
InnerRichTextDocumentServer::~InnerRichTextDocumentServer() {
  // Callers of Document() may still share this object after the server is gone, so it is finalized
  // explicitly instead of relying on its destructor.
  if (nativeDocument_) nativeDocument_->Finalize();
  // Stops the layout worker while the model it reads still exists.
  DestroyLayoutInfrastructure();
  documentLayout_.reset();
  nativeDocument_.reset();
  // Must precede the release of options_, because the handler is removed from an event that
  // belongs to it.
  UnsubscribeOptionsEvents();
  options_.reset();
  // The model may outlive the server: its layout service must not keep a freed server.
  UnregisterLayoutService();
  // The stored removers hold references to the model's events, so they have to run before an owned
  // model is freed below.
  UnsubscribeDocumentModelEvents();
  documentDeferredChanges_.reset();
  documentDeferredChangesOnIdle_.reset();
  documentModelAccessor_.reset();
  measurementAndDrawingStrategy_.reset();
  // Empty when the server was built over an existing model; that model is left to its owner.
  ownDocumentModel_.reset();
  documentModel_ = nullptr;
  predefinedFontSizes_.reset();
  batchUpdateHelper_.reset();
  documentModelTemplate_.reset();
}

// Makes both the server's own document and the numbering template, so the two come from the same
// factory.
std::unique_ptr<DocumentModel> InnerRichTextDocumentServer::CreateDocumentModelCore() {
  return DocumentModel::CreateNew();
}

void InnerRichTextDocumentServer::BeginInitialize() {
  batchUpdateHelper_ =
      std::make_unique<BatchUpdateHelper>(this, BatchUpdateHelper::LifetimeStrategy::Persistent);
  // The calling thread becomes the server's own thread. Batch holds and the suspending of the
  // layout worker compare against this id, so the call must be made on the thread that will edit
  // the document.
  threadId_ = std::this_thread::get_id();
  predefinedFontSizes_ = std::make_unique<PredefinedFontSizeCollection>();
  // A given model is used as it is and not owned. Otherwise ownDocumentModel_ keeps the new one
  // alive and documentModel_ is the pointer all other code uses in both cases.
  if (existingDocumentModel_) {
    documentModel_ = existingDocumentModel_;
  } else {
    ownDocumentModel_ = CreateDocumentModelCore();
    documentModel_ = ownDocumentModel_.get();
  }
  documentModelAccessor_ = std::make_unique<DocumentModelAccessor>(documentModel_);
  // Needs documentModel_ to be set, and comes before the owner creates its options, so model
  // events caused by that are already heard.
  SubscribeDocumentModelEvents();
  // Without an owner options_ stays null, and the option handlers and mail-merge settings do
  // nothing.
  if (owner_) options_ = owner_->CreateOptions(this);
}

void InnerRichTextDocumentServer::EndInitialize() {
  // Removing a previous handler first means a repeated call leaves one subscription, not two.
  UnsubscribeOptionsEvents();
  SubscribeOptionsEvents();
  RecreateMeasurementAndDrawingStrategy();
  RegisterLayoutService();
}

void InnerRichTextDocumentServer::RecreateMeasurementAndDrawingStrategy() {
  // The old strategy is destroyed before its successor is created, so the two don't exist side by
  // side. Without an owner there is none, and GetMeasurer returns null.
  measurementAndDrawingStrategy_.reset();
  if (owner_)
    measurementAndDrawingStrategy_ = owner_->CreateMeasurementAndDrawingStrategy(documentModel_);
  if (measurementAndDrawingStrategy_) measurementAndDrawingStrategy_->Initialize();
}

std::shared_ptr<DocumentServerLayoutService> InnerRichTextDocumentServer::CreateLayoutService() {
  return std::make_shared<DocumentServerLayoutService>(this);
}

void InnerRichTextDocumentServer::RegisterLayoutService() {
  // A second call keeps the service already registered.
  if (!documentModel_ || layoutService_) return;
  layoutService_ = CreateLayoutService();
  documentModel_->AddService<IDocumentLayoutService>(layoutService_);
}

void InnerRichTextDocumentServer::UnregisterLayoutService() {
  if (!layoutService_) return;
  // The member is emptied before anything else, so a repeated call returns at once, while the
  // local pointer keeps the service alive until the end of the function.
  std::shared_ptr<DocumentServerLayoutService> service = std::move(layoutService_);
  service->Unsubscribe();
  // The service is removed from the model only if it is still this server's. Another server over
  // the same model may have registered its own since, and that one must stay.
  if (documentModel_ && documentModel_->GetService<IDocumentLayoutService>().get() ==
                            static_cast<IDocumentLayoutService*>(service.get()))
    documentModel_->RemoveService<IDocumentLayoutService>();
}

// The model's events.

void InnerRichTextDocumentServer::SubscribeDocumentModelEvents() {
  DocumentModel* m = documentModel_;
  // Adds a handler and stores how to take it off again. The stored closure refers to the event by
  // reference, so it is valid just as long as the model lives.
  auto add = [this](auto& event, auto handler) {
    const auto token = event.Add(std::move(handler));
    modelSubscriptions_.push_back([&event, token] { event.Remove(token); });
  };
  add(m->OnBeginDocumentUpdate, [this](void*, EventArgs&) { OnBeginDocumentUpdate(); });
  // The cast is unchecked: it relies on the model raising this event with
  // DocumentUpdateCompleteEventArgs.
  add(m->OnEndDocumentUpdate, [this](void*, EventArgs& args) {
    OnEndDocumentUpdate(*static_cast<DocumentUpdateCompleteEventArgs&>(args).DeferredChanges());
  });
  add(m->OnSelectionChanged, [this](void*, EventArgs&) {
    Raise(OnSelectionChanged);
    UpdateUI();
  });
  add(m->OnContentChanged, [this](void*, EventArgs&) {
    RaiseContentChanged(false);
    UpdateUI();
  });
  add(m->OnModifiedChanged, [this](void*, EventArgs&) {
    Raise(OnModifiedChanged);
    UpdateUI();
  });
  // Events with data of their own pass the model's argument object on by reference, so what a
  // listener sets in it is seen by the model. The Empty() test skips the call when nobody listens.
  add(m->OnBeforeExport, [this](void*, BeforeExportEventArgs& args) {
    if (!OnBeforeExport.Empty()) OnBeforeExport.Invoke(EventSender(), args);
  });
  add(m->OnAfterExport, [this](void*, EventArgs&) { Raise(OnAfterExport); });
  add(m->OnBeforeImport, [this](void*, BeforeImportEventArgs& args) {
    if (!OnBeforeImport.Empty()) OnBeforeImport.Invoke(EventSender(), args);
  });
  add(m->OnDocumentCleared, [this](void*, EventArgs&) {
    // LoadFileCore compares this counter to learn whether a failed load had already thrown the old
    // document away. It is raised before the listeners run, so it counts even if one of them
    // throws.
    ++documentClearedCount_;
    Raise(OnInitializeDocument);
  });
  add(m->OnInvalidFormatException, [this](void*, RichTextInvalidFormatExceptionEventArgs& args) {
    if (!OnInvalidFormatException.Empty()) OnInvalidFormatException.Invoke(EventSender(), args);
  });
  add(m->OnCalculateDocumentVariable, [this](void*, CalculateDocumentVariableEventArgs& args) {
    if (!OnCalculateDocumentVariable.Empty())
      OnCalculateDocumentVariable.Invoke(EventSender(), args);
  });
  add(m->OnMailMergeStarted, [this](void*, MailMergeStartedEventArgs& args) {
    if (!OnMailMergeStarted.Empty()) OnMailMergeStarted.Invoke(EventSender(), args);
  });
  add(m->OnMailMergeRecordStarted, [this](void*, MailMergeRecordStartedEventArgs& args) {
    if (!OnMailMergeRecordStarted.Empty()) OnMailMergeRecordStarted.Invoke(EventSender(), args);
  });
  add(m->OnMailMergeRecordFinished, [this](void*, MailMergeRecordFinishedEventArgs& args) {
    if (!OnMailMergeRecordFinished.Empty()) OnMailMergeRecordFinished.Invoke(EventSender(), args);
  });
  add(m->OnMailMergeFinished, [this](void*, MailMergeFinishedEventArgs& args) {
    if (!OnMailMergeFinished.Empty()) OnMailMergeFinished.Invoke(EventSender(), args);
  });
  add(m->OnMailMergeGetTargetDocument, [this](void*, MailMergeGetTargetDocumentEventArgs& args) {
    if (!OnMailMergeGetTargetDocument.Empty())
      OnMailMergeGetTargetDocument.Invoke(EventSender(), args);
  });
  add(m->OnPageBackgroundChanged, [this](void*, EventArgs&) { Raise(OnPageBackgroundChanged); });
  // The model asks one password handler; a second server over the model leaves the first's.
  if (!m->OnEncryptionPasswordQuery) {
    m->OnEncryptionPasswordQuery = [this](void*, core::String& password) {
      return QueryEncryptionPassword(password);
    };
    // Remembers that the handler is this server's, so unsubscribing doesn't clear one that another
    // server installed.
    passwordQueryInstalled_ = true;
  }
}

void InnerRichTextDocumentServer::UnsubscribeDocumentModelEvents() {
  // Running the removers and clearing the list together makes a second call harmless: nothing
  // would be removed twice.
  for (auto& remove : modelSubscriptions_) remove();
  modelSubscriptions_.clear();
  if (passwordQueryInstalled_ && documentModel_)
    documentModel_->OnEncryptionPasswordQuery = nullptr;
  passwordQueryInstalled_ = false;
}

void InnerRichTextDocumentServer::SubscribeOptionsEvents() {
  if (!options_) return;
  // The token is needed to remove the handler; SubscribeOptionsEvents itself doesn't check for an
  // earlier one, which is why EndInitialize unsubscribes first.
  optionsToken_ =
      options_->Changed.Add([this](void*, RichTextNotificationOptionsChangedArgs& args) {
        const RichTextOptionsActions& actions = args.Actions();
        // Just the data source and the merged-data view affect the model here; other option
        // changes pass without effect.
        if (actions.Contains(RichTextOptionsAction::DataSource) ||
            actions.Contains(RichTextOptionsAction::ViewMergedData))
          ApplyMailMergeOptions();
      });
  optionsSubscribed_ = true;
}

void InnerRichTextDocumentServer::UnsubscribeOptionsEvents() {
  // The flag tells whether the token stands for a live subscription, so a call without one removes
  // nothing.
  if (options_ && optionsSubscribed_) options_->Changed.Remove(optionsToken_);
  optionsSubscribed_ = false;
}

// Listeners see the owner's sender, not this object. Without an owner they get null.
void* InnerRichTextDocumentServer::EventSender() const {
  return owner_ ? owner_->GetEventSender() : nullptr;
}

// For events without data. The shared empty argument object is passed, so nothing is allocated.
void InnerRichTextDocumentServer::Raise(Event& event) {
  if (!event.Empty()) event.Invoke(EventSender(), EventArgs::Empty());
}

// Batches and the end-update core.

bool InnerRichTextDocumentServer::IsUpdateLocked() const {
  return batchUpdateHelper_ && batchUpdateHelper_->IsUpdateLocked();
}

// The helper exists from BeginInitialize until the destructor; outside that time the batch calls
// do nothing.
void InnerRichTextDocumentServer::BeginUpdate() {
  if (batchUpdateHelper_) batchUpdateHelper_->BeginUpdate();
}

void InnerRichTextDocumentServer::EndUpdate() {
  if (batchUpdateHelper_) batchUpdateHelper_->EndUpdate();
}

void InnerRichTextDocumentServer::CancelUpdate() {
  if (batchUpdateHelper_) batchUpdateHelper_->CancelUpdate();
}

void InnerRichTextDocumentServer::OnBeginDocumentUpdate() {
  // The worker must not lay out what the batch changes. A batch the worker itself opens
  // (the fonts a final pass substitutes) already runs under its token.
  if (formatter_ && !formatterHeldForBatch_ && std::this_thread::get_id() == threadId_) {
    // The flag makes sure the worker is held once and lets ReleaseFormatterAfterBatch give back
    // exactly that hold. It is also set when the layout is created in the middle of a batch.
    formatter_->BeginDocumentUpdate();
    formatterHeldForBatch_ = true;
  }
  // A fresh collector for this batch. ApplyChangeActions adds to it while the model is still
  // locked, and the batch's end discards it.
  documentDeferredChanges_ = std::make_unique<DocumentDeferredChanges>();
  // Balanced by the EndUpdate in OnEndDocumentUpdate, so the model must report an end for each
  // begin.
  BeginUpdate();
}

// The closing steps have a fixed order. The worker is released last, when the layout has been told
// of the change and the events are through; released earlier it could go on with a layout that no
// longer fits the text.
void InnerRichTextDocumentServer::OnEndDocumentUpdate(DocumentModelDeferredChanges& changes) {
  core::RunThenFinish([&] { OnEndDocumentUpdateCore(changes); },
                      [&] {
                        EndUpdate();
                        documentDeferredChanges_.reset();
                        ReleaseFormatterAfterBatch();
                      });
}

void InnerRichTextDocumentServer::ReleaseFormatterAfterBatch() {
  // The same thread test as when the hold was taken: a batch ended on another thread has nothing
  // to give back.
  if (!formatterHeldForBatch_ || std::this_thread::get_id() != threadId_) return;
  // Cleared before the call, so a batch that begins while the formatter resumes can take a hold of
  // its own.
  formatterHeldForBatch_ = false;
  if (formatter_) formatter_->EndDocumentUpdate();
}

void InnerRichTextDocumentServer::OnEndDocumentUpdateCore(DocumentModelDeferredChanges& changes) {
  // The returned set may be emptied for idle processing, but the layout step reads the batch's own
  // actions. Postponing therefore delays the events, not the reset of the layout.
  const DocumentModelChangeActions actions = ProcessChangeActions(changes);
  OnDocumentModelLayoutChanged(changes);
  ApplyChangeActions(actions);
}

// Splits off what waits for idle time and returns what is to be raised now.
DocumentModelChangeActions InnerRichTextDocumentServer::ProcessChangeActions(
    DocumentModelDeferredChanges& changes) {
  DocumentModelChangeActions actions = changes.ChangeActions();
  if (actions.Contains(Action::PerformActionsOnIdle)) {
    if (!documentDeferredChangesOnIdle_)
      documentDeferredChangesOnIdle_ = std::make_unique<DocumentDeferredChanges>();
    DocumentDeferredChanges& idle = *documentDeferredChangesOnIdle_;
    idle.ChangeActions |= actions;
    // Without this, ApplyIdleChanges would open a batch whose end finds the flag again and
    // postpones the same actions once more, without end.
    idle.ChangeActions.Exclude(Action::PerformActionsOnIdle);
    // Several postponed batches merge into one range that covers them all: runs 10 to 20 followed
    // by runs 4 to 12 give 4 to 20.
    idle.StartRunIndex = std::min(idle.StartRunIndex, changes.ChangeStart().RunIndex);
    idle.EndRunIndex = std::max(idle.EndRunIndex, changes.ChangeEnd().RunIndex);
    // An empty set means that no event is raised for this batch now and that the default font is
    // not applied below.
    actions = DocumentModelChangeActions();
  }
  // A new or loaded document brings its own default character style, so the server's font and
  // colour are applied before anyone is told.
  if (actions.Contains(Action::RaiseEmptyDocumentCreated) ||
      actions.Contains(Action::RaiseDocumentLoaded))
    ApplyFontAndForeColor();
  return actions;
}

void InnerRichTextDocumentServer::ApplyChangeActions(DocumentModelChangeActions actions) {
  // While the model is still in a batch the actions are gathered instead of raised, so listeners
  // don't see a half-changed document.
  if (documentModel_->IsUpdateLocked()) {
    if (documentDeferredChanges_) documentDeferredChanges_->ChangeActions |= actions;
    return;
  }
  // The owner decides how the events are dispatched. A server without an owner raises none from
  // here.
  if (owner_) owner_->RaiseDeferredEvents(actions);
}

// Raises the events in a fixed order: document created or loaded, content, modified state, active
// story, selection, protection. Listeners run while the dispatch mutex is held.
void InnerRichTextDocumentServer::RaiseDeferredEventsCore(DocumentModelChangeActions actions) {
  std::lock_guard lock(dispatchMutex_);
  // Tested under the lock, because the actions may arrive after the server was disposed.
  if (isDisposed_) return;
  if (actions.Contains(Action::RaiseEmptyDocumentCreated))
    RaiseWithEmptyHistory(OnEmptyDocumentCreated);
  if (actions.Contains(Action::RaiseDocumentLoaded)) RaiseWithEmptyHistory(OnDocumentLoaded);
  if (actions.Contains(Action::RaiseContentChanged)) {
    RaiseContentChanged(actions.Contains(Action::SuppressBindingsNotifications));
    // When the selection changed as well, its branch further down updates the interface, so this
    // update is left to it.
    if (!actions.Contains(Action::RaiseSelectionChanged)) UpdateUI();
  }
  if (actions.Contains(Action::RaiseModifiedChanged)) {
    Raise(OnModifiedChanged);
    UpdateUI();
  }
  if (actions.Contains(Action::ActivePieceTableChanged)) {
    RaiseActivePieceTableChanged();
    UpdateUI();
  }
  if (actions.Contains(Action::RaiseSelectionChanged)) {
    Raise(OnSelectionChanged);
    UpdateUI();
  }
  if (actions.Contains(Action::RaiseDocumentProtectionChanged)) Raise(OnDocumentProtectionChanged);
}

// What listeners change in these events goes to an empty history, so filling in a new or loaded
// document leaves nothing for the user to undo. The normal history returns in the finishing step.
void InnerRichTextDocumentServer::RaiseWithEmptyHistory(Event& event) {
  documentModel_->SwitchToEmptyHistory(true);
  core::RunThenFinish(
      [&] {
        // Applied again right before the event, so listeners start from the server's default font.
        ApplyFontAndForeColor();
        Raise(event);
      },
      [&] { documentModel_->SwitchToNormalHistory(true); });
}

void InnerRichTextDocumentServer::RaiseContentChanged(bool suppressBindingNotifications) {
  Raise(OnContentChanged);
  // Suppression affects just the four events for the document's text in its formats;
  // OnContentChanged is raised either way.
  if (!suppressBindingNotifications) RaiseTextEvents();
}

void InnerRichTextDocumentServer::RaiseTextEvents() {
  Raise(OnRtfTextChanged);
  Raise(OnHtmlTextChanged);
  Raise(OnOpenXmlBytesChanged);
  Raise(OnPlainTextChanged);
}

void InnerRichTextDocumentServer::RaiseActivePieceTableChanged() {
  CustomPieceTable* active = documentModel_->GetActivePieceTableCore();
  // The choice depends on the new story alone. A null story or one without a content type counts
  // as not being a header or footer, so it raises the finish event.
  HeaderFooterEditingEvent& event =
      active && active->ContentType() && active->ContentType()->IsHeaderFooter()
          ? OnStartHeaderFooterEditing
          : OnFinishHeaderFooterEditing;
  if (event.Empty()) return;
  HeaderFooterEditingEventArgs args;
  event.Invoke(EventSender(), args);
}

// Resets the default character style and then lets ApplyFontAndForeColorCore put the server's
// settings on it. The reset runs with the history disabled, so it doesn't become an undo step.
void InnerRichTextDocumentServer::ApplyFontAndForeColor() {
  CharacterStyleCollection& styles = documentModel_->CharacterStyles();
  // A model without character styles has no default item to change.
  if (styles.Count() == 0) return;
  CharacterProperties& properties = styles.GetDefaultItem()->GetCharacterProperties();
  DocumentHistory* history = documentModel_->History();
  if (history) history->DisableHistory();
  core::RunThenFinish(
      [&] {
        // Groups the reset into one change of the properties; the inner finishing step closes the
        // group before the history is switched on again.
        properties.BeginUpdate();
        core::RunThenFinish([&] { properties.Reset(); }, [&] { properties.EndUpdate(); });
      },
      [&] {
        if (history) history->EnableHistory();
      });
  // Runs with the history enabled again, on the properties that were just cleared.
  ApplyFontAndForeColorCore(properties);
}

void InnerRichTextDocumentServer::ApplyIdleChanges() {
  if (!documentDeferredChangesOnIdle_) return;
  // Moved out first, so changes postponed while these are applied collect in a new object and wait
  // for the next idle call.
  const std::unique_ptr<DocumentDeferredChanges> idle = std::move(documentDeferredChangesOnIdle_);
  // The actions go through an ordinary batch of the main story, so its end reports them to the
  // layout and the listeners in the usual way.
  InModelBatch(documentModel_, [&] {
    documentModel_->MainPart()->ApplyChangesCore(idle->ChangeActions, idle->StartRunIndex,
                                                 idle->EndRunIndex);
  });
}

// Layout.

DocumentLayoutResetType InnerRichTextDocumentServer::CalculateDocumentLayoutResetType(
    DocumentModelChangeActions actions) {
  // The wider reset wins when several actions are present.
  if (actions.Contains(Action::ResetAllPrimaryLayout))
    return DocumentLayoutResetType::AllPrimaryLayout;
  // A request for the secondary layout alone also restarts the primary layout from the change, so
  // this function does not return SecondaryLayout.
  if (actions.Contains(Action::ResetPrimaryLayout) ||
      actions.Contains(Action::ResetSecondaryLayout))
    return DocumentLayoutResetType::PrimaryLayoutFormPosition;
  return DocumentLayoutResetType::None;
}

void InnerRichTextDocumentServer::SetLayoutCalculationMode(CalculationModeType value) {
  // Setting the current mode again must not rebuild a running layout.
  if (layoutCalculationMode_ == value) return;
  layoutCalculationMode_ = value;
  if (value == CalculationModeType::Manual) {
    DestroyLayoutInfrastructure();
    return;
  }
  try {
    CreateLayoutInfrastructure();
  } catch (...) {
    // A failure halfway leaves some parts built. They are taken down and the mode goes back to
    // Manual, so it doesn't promise a layout that isn't there; the caller still gets the
    // exception.
    DestroyLayoutInfrastructure();
    layoutCalculationMode_ = CalculationModeType::Manual;
    throw;
  }
}

// Builds from the bottom up, since each part works on the ones before it: measurer, layout,
// controller, formatter. The worker starts last, when the callbacks are in place.
void InnerRichTextDocumentServer::CreateLayoutInfrastructure() {
  if (!documentModel_) return;
  // The measurer works without a window: text is measured with the font files' metrics.
  measurer_ = std::make_unique<GdiBoxMeasurer>(documentModel_);
  // The provider gets a bare pointer to the measurer, so the measurer must outlive this layout.
  ownModelDocumentLayout_ = std::make_unique<DocumentLayout>(
      documentModel_, std::make_shared<ExplicitBoxMeasurerProvider>(measurer_.get()));
  formattingController_ = std::make_unique<PrintLayoutViewDocumentFormattingController>(
      *ownModelDocumentLayout_, *static_cast<PieceTable*>(documentModel_->MainPart()));
  const CommentPadding padding =
      CommentPadding::GetDefaultCommentPadding(*ownModelDocumentLayout_->UnitConverter());
  formatter_ = std::make_unique<wp::BackgroundFormatter>(*formattingController_, padding);
  pageFormattingToken_ = formatter_->PageFormattingComplete.Add([this](Page* page, bool complete) {
    // A report without a page is passed on as page index -1.
    RaisePageFormatted(page ? page->PageIndex : -1);
    if (complete) RaiseDocumentFormatted();
  });
  modelDocumentLayout_ = ownModelDocumentLayout_.get();
  // The callbacks copy the pointer and the thread id instead of going through this object. The
  // entry must be removed before the formatter is freed, which DestroyLayoutInfrastructure does.
  wp::BackgroundFormatter* formatter = formatter_.get();
  const std::thread::id thread = threadId_;
  layoutWorkerToken_ = documentModel_->LayoutWorkers().Add(
      [formatter, thread] {
        // Suspending is left to the server's own thread. Another thread gets false, meaning that
        // nothing was suspended and nothing has to be resumed.
        if (std::this_thread::get_id() != thread) return false;
        formatter->SuspendWorkThread();
        return true;
      },
      [formatter] { formatter->ResumeWorkThread(); });
  // Switched on inside a model batch, the worker waits for the batch's end.
  if (documentModel_->IsUpdateLocked() && std::this_thread::get_id() == threadId_) {
    formatter_->BeginDocumentUpdate();
    // Lets the end of the running batch release this hold, although the formatter did not exist
    // when the batch began.
    formatterHeldForBatch_ = true;
  }
  formatter_->Start();
}

void InnerRichTextDocumentServer::DestroyLayoutInfrastructure() {
  if (formatter_) {
    // The callbacks registered there hold a bare pointer to the formatter, so they go first.
    if (documentModel_) documentModel_->LayoutWorkers().Remove(layoutWorkerToken_);
    formatter_->PageFormattingComplete.Remove(pageFormattingToken_);
    // The destructor stops the worker, also when a batch holds it.
    formatter_.reset();
  }
  // The hold ended with the formatter. If the flag stayed set, the next formatter would not be
  // held when a batch begins.
  formatterHeldForBatch_ = false;
  // A layout that is not the server's own stays in place; just the pointer to the one freed below
  // is cleared.
  if (modelDocumentLayout_ == ownModelDocumentLayout_.get()) modelDocumentLayout_ = nullptr;
  // The reverse of the building order: the controller refers to the layout, and the layout to the
  // measurer.
  formattingController_.reset();
  ownModelDocumentLayout_.reset();
  measurer_.reset();
}

DocumentLayout* InnerRichTextDocumentServer::CalculatePrintDocumentLayout() {
  DocumentLayout* layout = ModelDocumentLayout();
  // Raised instead of returning null, so callers can use the result without a test.
  if (!layout) throw NotImplementedException();
  return layout;
}

void InnerRichTextDocumentServer::PerformPageSecondaryFormatting(Page* page) {
  if (!formatter_ || !page) return;
  // The formatting below runs on the calling thread, so the worker is kept off the same pages
  // until the hold goes out of scope.
  const ScopedFormatterHold hold(formatter_.get());
  formatter_->PerformPageSecondaryFormatting(*page);
}

DocumentModelPosition InnerRichTextDocumentServer::NotifyLayoutOfChange(
    PieceTable& pieceTable, DocumentModelDeferredChanges& changes,
    DocumentLayoutResetType resetType) {
  // Without a formatter there is nothing to reset, and the batch's own start serves as the
  // position.
  if (!formatter_) return changes.ChangeStart();
  // Made for this one batch. The false below means that a full reset also clears the controller.
  ServerDocumentChangesHandler handler(*formatter_);
  return handler.NotifyDocumentChanged(pieceTable, changes, false, resetType);
}

void InnerRichTextDocumentServer::OnDocumentModelLayoutChanged(
    DocumentModelDeferredChanges& changes) {
  // Without a layout there is nothing to invalidate and no event is raised.
  if (!ModelDocumentLayout()) return;
  const DocumentLayoutResetType reset = CalculateDocumentLayoutResetType(changes.ChangeActions());
  if (layoutCalculationMode_ == CalculationModeType::Automatic) {
    auto* pieceTable = static_cast<PieceTable*>(changes.ChangeStart().PieceTable);
    // A batch that names no story is taken as a change of the main one.
    if (!pieceTable) pieceTable = static_cast<PieceTable*>(documentModel_->MainPart());
    const DocumentModelPosition position = NotifyLayoutOfChange(*pieceTable, changes, reset);
    if (reset == DocumentLayoutResetType::None) return;
    // Listeners learn the first page that no longer holds. If the restart position falls on page
    // index 3, pages 0 to 2 are still good; without a piece table the answer is 0, the whole
    // document.
    RaiseDocumentLayoutInvalidated(
        position.PieceTable ? FindPageIndex(*ModelDocumentLayout(), position) : 0);
    return;
  }
  if (reset == DocumentLayoutResetType::None) return;
  // Outside automatic mode nothing repairs the layout from a position. The pointer to it is
  // dropped as a whole, so the event names page 0.
  modelDocumentLayout_ = nullptr;
  RaiseDocumentLayoutInvalidated(0);
}

void InnerRichTextDocumentServer::RaiseDocumentLayoutInvalidated(int32_t pageIndex) {
  if (OnDocumentLayoutInvalidated.Empty()) return;
  DocumentLayoutInvalidatedEventArgs args(pageIndex);
  // The layout events name this server as the sender, unlike the others, which use EventSender().
  OnDocumentLayoutInvalidated.Invoke(this, args);
}

void InnerRichTextDocumentServer::RaisePageFormatted(int32_t pageIndex) {
  if (OnPageFormatted.Empty()) return;
  // The argument object is built after the test for listeners, since this is called for every page
  // reported.
  PageFormattedEventArgs args(pageIndex);
  OnPageFormatted.Invoke(this, args);
}

void InnerRichTextDocumentServer::RaiseDocumentFormatted() {
  if (OnDocumentFormatted.Empty()) return;
  OnDocumentFormatted.Invoke(this, EventArgs::Empty());
}

// Properties.

bool InnerRichTextDocumentServer::Modified() const {
  // Without a model there is nothing to save, so the answer is false and closing needs no
  // question.
  return documentModel_ && documentModel_->InternalAPI()->Modified();
}

void InnerRichTextDocumentServer::SetModified(bool value) {
  if (documentModel_) documentModel_->InternalAPI()->SetModified(value);
}

core::String InnerRichTextDocumentServer::Text() const {
  const DocumentLayoutHold hold(*documentModel_);
  return documentModel_ ? documentModel_->InternalAPI()->Text() : core::String();
}

void InnerRichTextDocumentServer::SetText(const core::String& value) {
  if (documentModel_) documentModel_->InternalAPI()->SetText(value);
}

core::String InnerRichTextDocumentServer::RtfText() const {
  const DocumentLayoutHold hold(*documentModel_);
  return documentModel_ ? documentModel_->InternalAPI()->RtfText() : core::String();
}

void InnerRichTextDocumentServer::SetRtfText(const core::String& value) {
  if (documentModel_) documentModel_->InternalAPI()->SetRtfText(value);
}

core::String InnerRichTextDocumentServer::HtmlText() const {
  const DocumentLayoutHold hold(*documentModel_);
  return documentModel_ ? documentModel_->InternalAPI()->HtmlText() : core::String();
}

void InnerRichTextDocumentServer::SetHtmlText(const core::String& value) {
  if (documentModel_) documentModel_->InternalAPI()->SetHtmlText(value);
}

bool InnerRichTextDocumentServer::IsDocumentProtected() const {
  return documentModel_ && documentModel_->ProtectionProperties().EnforceProtection();
}

void InnerRichTextDocumentServer::SetMeasurementUnit(RichTextDocumentUnit value) {
  if (measurementUnit_ == value) return;
  // Raised while the old unit is still in force, so listeners can read values in it. The document
  // object is switched before the second event, whose listeners then see the new unit throughout.
  Raise(OnUnitChanging);
  measurementUnit_ = value;
  if (nativeDocument_) nativeDocument_->UnitsChanged();
  Raise(OnUnitChanged);
}

// Document units are not shown to users, who get inches instead; the other units stand for
// themselves.
RichTextDocumentUnit InnerRichTextDocumentServer::UIUnit() const {
  return measurementUnit_ == RichTextDocumentUnit::Document ? RichTextDocumentUnit::Inch
                                                            : measurementUnit_;
}

DocumentLayoutUnit InnerRichTextDocumentServer::LayoutUnit() const {
  return documentModel_ ? documentModel_->LayoutUnit() : DocumentLayoutUnit::Document;
}

void InnerRichTextDocumentServer::SetLayoutUnit(DocumentLayoutUnit value) {
  if (!documentModel_ || documentModel_->LayoutUnit() == value) return;
  // This lock and the model batch enclose those ApplyLayoutUnitChange opens itself. The inner ones
  // merely nest, and the change is reported once, when the outer ones end.
  BeginUpdate();
  core::RunThenFinish(
      [&] {
        InModelBatch(documentModel_, [&] {
          documentModel_->SetLayoutUnit(value);
          ApplyLayoutUnitChange();
        });
      },
      [&] { EndUpdate(); });
}

void InnerRichTextDocumentServer::ApplyLayoutUnitChange() {
  BeginUpdate();
  core::RunThenFinish(
      [&] {
        InModelBatch(documentModel_, [&] {
          // The strategy measures in the layout unit, so it is built anew under the new one. The
          // background layout's measurer is a separate object and is told on the next line.
          RecreateMeasurementAndDrawingStrategy();
          if (measurer_) measurer_->OnLayoutUnitChanged();
          // The range runs from the first run to the largest possible index, so it covers the
          // whole story whatever its length.
          documentModel_->ApplyChangesCore(
              documentModel_->MainPart(),
              {Action::Redraw, Action::ResetAllPrimaryLayout, Action::ResetSelectionLayout}, 0,
              INT32_MAX);
        });
      },
      [&] { EndUpdate(); });
  // Comes after the batch, on the strategy that was just recreated.
  if (measurementAndDrawingStrategy_) measurementAndDrawingStrategy_->OnLayoutUnitChanged();
}

std::shared_ptr<IRichTextDocument> InnerRichTextDocumentServer::Document() {
  // Created on first use, then shared: later calls return the same object until the server is
  // destroyed.
  if (!nativeDocument_) nativeDocument_ = CreateNativeDocument();
  return nativeDocument_;
}

RichTextDocumentLayout* InnerRichTextDocumentServer::GetDocumentLayout() {
  if (!documentLayoutCreated_) {
    // Records the attempt, not its success. An owner that is no layout provider, or no owner at
    // all, gives null now and on later calls without another cast.
    documentLayoutCreated_ = true;
    if (auto* provider = dynamic_cast<IRichTextDocumentLayoutProvider*>(owner_))
      documentLayout_ = std::make_unique<RichTextDocumentLayout>(provider);
  }
  return documentLayout_.get();
}

DocumentModel* InnerRichTextDocumentServer::DocumentModelTemplate() {
  // Built on first use and kept for the server's lifetime; the caller does not own it.
  if (!documentModelTemplate_) CreateDocumentModelTemplate();
  return documentModelTemplate_.get();
}

void InnerRichTextDocumentServer::CreateDocumentModelTemplate() {
  // Always a model of its own: filling the existing model would replace its document.
  std::unique_ptr<DocumentModel> model = CreateDocumentModelCore();
  model->BeginSetContent();
  core::RunThenFinish(
      [&] {
        // The lists are measured with the server's document, its unit converter and its default
        // tab width, so these values are those of the time the template is made.
        DefaultNumberingListHelper::InsertNumberingLists(
            model.get(), *documentModel_->GetUnitConverter(),
            documentModel_->GetDocumentSettings().DefaultTabWidth());
      },
      [&] { model->EndSetContent(DocumentModelChangeType::None, false); });
  // Stored when complete. If filling it throws, the member stays null and the next call starts
  // again.
  documentModelTemplate_ = std::move(model);
}

bool InnerRichTextDocumentServer::QueryEncryptionPassword(core::String& password) {
  // Gives no answer: the password is emptied and false tells the model that there is none to try.
  password.clear();
  return false;
}

// Services.

std::shared_ptr<void> InnerRichTextDocumentServer::GetService(ServiceType serviceType) {
  // The model is the service container; the server keeps no services itself, and without a model
  // the lookup gives null.
  return documentModel_ ? documentModel_->GetService(serviceType) : nullptr;
}

void InnerRichTextDocumentServer::AddService(ServiceType serviceType,
                                             std::shared_ptr<void> serviceInstance) {
  // Without a model the service is dropped without an error; the other overloads behave alike.
  if (documentModel_) documentModel_->AddService(serviceType, std::move(serviceInstance));
}

void InnerRichTextDocumentServer::AddService(ServiceType serviceType,
                                             std::shared_ptr<void> serviceInstance, bool promote) {
  if (documentModel_) documentModel_->AddService(serviceType, std::move(serviceInstance), promote);
}

void InnerRichTextDocumentServer::AddService(ServiceType serviceType,
                                             std::shared_ptr<IServiceCreatorCallback> callback) {
  if (documentModel_) documentModel_->AddService(serviceType, std::move(callback));
}

void InnerRichTextDocumentServer::AddService(ServiceType serviceType,
                                             std::shared_ptr<IServiceCreatorCallback> callback,
                                             bool promote) {
  if (documentModel_) documentModel_->AddService(serviceType, std::move(callback), promote);
}

void InnerRichTextDocumentServer::RemoveService(ServiceType serviceType) {
  if (documentModel_) documentModel_->RemoveService(serviceType);
}

void InnerRichTextDocumentServer::RemoveService(ServiceType serviceType, bool promote) {
  if (documentModel_) documentModel_->RemoveService(serviceType, promote);
}

BoxMeasurer* InnerRichTextDocumentServer::GetMeasurer() {
  // Null until EndInitialize has run, and also when the server has no owner to create a strategy.
  return measurementAndDrawingStrategy_ ? measurementAndDrawingStrategy_->Measurer() : nullptr;
}

// Options.

void InnerRichTextDocumentServer::ApplyMailMergeOptions() {
  // Both the options and their mail-merge part may be absent; the model then keeps its settings.
  RichTextMailMergeOptions* mailMerge = options_ ? options_->MailMerge() : nullptr;
  if (!mailMerge) return;
  BeginUpdate();
  core::RunThenFinish(
      [&] {
        InModelBatch(documentModel_, [&] {
          documentModel_->GetMailMergeProperties().SetViewMergedData(mailMerge->ViewMergedData());
          // An object of another type turns into null in the cast, so the model's controller is
          // then given no data source. Both settings change in one batch and are reported
          // together.
          documentModel_->MailMergeDataController().SetDataSource(
              dynamic_cast<platform::data::DataSource*>(mailMerge->DataSource()));
        });
      },
      [&] { EndUpdate(); });
}

// Documents: new, load, save.

bool InnerRichTextDocumentServer::RaiseDocumentClosing() {
  // Closing is allowed unless a listener sets the flag to false. The listeners share one variable,
  // so the last one to write it decides.
  bool canClose = true;
  if (!OnDocumentClosing.Empty()) OnDocumentClosing.Invoke(EventSender(), canClose);
  return canClose;
}

bool InnerRichTextDocumentServer::CanCloseDocument() {
  // An unmodified document closes without the listeners being asked.
  return !Modified() || RaiseDocumentClosing();
}

bool InnerRichTextDocumentServer::CreateNewDocument(bool raiseDocumentClosing) {
  // A refusal returns before the model is touched. The question is left out when the caller
  // doesn't want it or nothing was changed.
  if (raiseDocumentClosing && Modified() && !RaiseDocumentClosing()) return false;
  documentModel_->InternalAPI()->CreateNewDocument();
  return true;
}

void InnerRichTextDocumentServer::LoadDocument(const core::String& fileName) {
  // Undefined lets LoadFileCore work out the format from the file.
  LoadDocument(fileName, RichTextDocumentFormat::Undefined);
}

void InnerRichTextDocumentServer::LoadDocument(const core::String& fileName,
                                               RichTextDocumentFormat documentFormat) {
  LoadFileCore(fileName, documentFormat, false);
}

void InnerRichTextDocumentServer::LoadDocumentTemplate(const core::String& fileName) {
  LoadDocumentTemplate(fileName, RichTextDocumentFormat::Undefined);
}

void InnerRichTextDocumentServer::LoadDocumentTemplate(const core::String& fileName,
                                                       RichTextDocumentFormat documentFormat) {
  LoadFileCore(fileName, documentFormat, true);
}

void InnerRichTextDocumentServer::LoadDocument(core::Stream& stream,
                                               RichTextDocumentFormat documentFormat) {
  LoadDocumentCore(stream, documentFormat, core::String());
}

void InnerRichTextDocumentServer::LoadDocumentTemplate(core::Stream& stream,
                                                       RichTextDocumentFormat documentFormat) {
  // A stream has no file name to remember, so a template loads just like a document.
  LoadDocumentCore(stream, documentFormat, core::String());
}

void InnerRichTextDocumentServer::LoadFileCore(const core::String& fileName,
                                               RichTextDocumentFormat documentFormat,
                                               bool isTemplate) {
  // A format the caller names is taken as the first one to try; detection replaces just an
  // undefined one.
  if (documentFormat == RichTextDocumentFormat::Undefined)
    documentFormat = documentModel_->AutodetectDocumentFormat(fileName, true);
  DocumentSaveOptions& saveOptions = documentModel_->GetDocumentSaveOptions();
  // The old name, format, password and clear counter are noted before anything changes, so the
  // handler below can put them back.
  const core::String previousFileName = saveOptions.GetCurrentFileName();
  const RichTextDocumentFormat previousFormat = saveOptions.GetCurrentFormat();
  const core::String previousPassword = documentModel_->EncryptionProperties().Password();
  const int64_t clearedBefore = documentClearedCount_;
  try {
    // The file opened never inherits the password of the document it replaces.
    documentModel_->EncryptionProperties().SetPassword(core::String());
    // A template's file name is not recorded, so a later save is not directed at the template.
    if (!isTemplate) {
      saveOptions.SetCurrentFileName(fileName);
      saveOptions.SetCurrentFormat(documentFormat);
    }
    // The whole file is read before the model is touched. A missing file therefore fails with the
    // old document intact.
    core::MemoryStream stream(core::ReadFileBytes(fileName));
    LoadDocumentCore(stream, documentFormat, fileName);
  } catch (...) {
    // With the counter at 5 before the call, a file that can't be read leaves it at 5 and the old
    // values return. A file that breaks off after the document was cleared makes it 6, and name
    // and format are reset.
    if (documentClearedCount_ == clearedBefore) {
      // The model still holds the previous document: it keeps its name and password.
      saveOptions.SetCurrentFileName(previousFileName);
      saveOptions.SetCurrentFormat(previousFormat);
      documentModel_->EncryptionProperties().SetPassword(previousPassword);
    } else {
      // The previous document is gone: no later save may write over either file.
      saveOptions.ResetCurrentFileName();
      saveOptions.ResetCurrentFormat();
    }
    throw;
  }
}

// Tries the requested format first, then the detected one, then the rated candidates in order, and
// stops at the first that loads. If all fail, the last exception is raised again.
bool InnerRichTextDocumentServer::LoadDocumentCore(core::Stream& stream,
                                                   RichTextDocumentFormat documentFormat,
                                                   const core::String& sourceUri) {
  DocumentImportManagerService* service = documentModel_->GetImportManagerService();
  // Without the import service nothing can be detected, so there is one attempt in the given
  // format and its exception goes straight to the caller.
  if (!service) {
    documentModel_->LoadDocument(stream, documentFormat, sourceUri);
    documentModel_->GetDocumentSaveOptions().SetCurrentFormat(documentFormat);
    return true;
  }
  std::exception_ptr failure;
  if (documentFormat != RichTextDocumentFormat::Undefined &&
      TryLoadDocument(stream, documentFormat, sourceUri, failure))
    return true;
  // Covers a file whose name misleads: HTML stored under an RTF name fails as Rtf, is detected as
  // Html and loads, and Html becomes the current format.
  const RichTextDocumentFormat detected = service->DetectFormat(&stream);
  if (TryLoadDocument(stream, detected, sourceUri, failure)) return true;
  for (const RichTextDocumentFormatRating& rating : service->GetFormatRatings(&stream, detected))
    if (TryLoadDocument(stream, rating.DocumentFormat, sourceUri, failure)) return true;
  // Returning normally would leave whatever the last attempt left under the new name.
  if (failure) std::rethrow_exception(failure);
  return false;
}

bool InnerRichTextDocumentServer::TryLoadDocument(core::Stream& stream,
                                                  RichTextDocumentFormat documentFormat,
                                                  const core::String& sourceUri,
                                                  std::exception_ptr& failure) {
  // Noted because a failed reader leaves the stream somewhere in the middle. Started at 128, it
  // goes back to 128, and the next format reads from the same place.
  const int64_t position = stream.Position();
  try {
    documentModel_->LoadDocument(stream, documentFormat, sourceUri);
  } catch (const OLECryptoContainerError&) {
    throw;
  } catch (const core::AbortException&) {
    throw;
  } catch (...) {
    // Keeps the latest failure, replacing an earlier one, for LoadDocumentCore to raise when no
    // format fits.
    failure = std::current_exception();
    stream.SetPosition(position);
    return false;
  }
  // Set after success, so the current format is the one that really loaded, not the one asked for.
  documentModel_->GetDocumentSaveOptions().SetCurrentFormat(documentFormat);
  return true;
}

void InnerRichTextDocumentServer::SaveStreamCore(core::Stream& stream,
                                                 RichTextDocumentFormat documentFormat,
                                                 const core::String& targetUri) {
  // The hold lasts for the whole export, so the layout does not work on the model while it is
  // being written.
  const DocumentLayoutHold hold(*documentModel_);
  documentModel_->SaveDocument(stream, documentFormat, targetUri);
}

void InnerRichTextDocumentServer::SaveDocument(core::Stream& stream,
                                               RichTextDocumentFormat documentFormat) {
  SaveStreamCore(stream, documentFormat, core::String());
}

void InnerRichTextDocumentServer::SaveDocument(const core::String& fileName,
                                               RichTextDocumentFormat documentFormat) {
  // The model's own save options receive the name and format, so the file becomes the document's
  // current one. To save a copy, pass other options to the overload below.
  SaveDocument(fileName, documentFormat, documentModel_->GetDocumentSaveOptions());
}

void InnerRichTextDocumentServer::SaveDocument(const core::String& fileName,
                                               RichTextDocumentFormat documentFormat,
                                               IDocumentSaveOptions& saveOptions) {
  // The export goes to memory first. If it fails, the file on disk has not been touched.
  core::MemoryStream stream;
  SaveStreamCore(stream, documentFormat, fileName);
  core::WriteFileAtomic(fileName, stream.Data());
  // Recorded after the file is written, so a failed save leaves the earlier name and format in
  // force.
  saveOptions.SetCurrentFileName(fileName);
  saveOptions.SetCurrentFormat(documentFormat);
}

void InnerRichTextDocumentServer::SaveDocumentCore(DocumentModel& documentModel,
                                                   core::Stream& stream,
                                                   RichTextDocumentFormat documentFormat,
                                                   const core::String& targetUri) {
  // Exports the model it is given, such as a merge result, with that model's own export service,
  // not the server's.
  DocumentExportManagerService* service = documentModel.GetExportManagerService();
  if (!service) RaiseInvalidOperation(u"Could not find service: IqeDocumentExportManagerService");
  DocumentExportHelper(&documentModel).Export(stream, documentFormat, nullptr, service, targetUri);
}

// Mail merge.

std::unique_ptr<MailMergeOptions> InnerRichTextDocumentServer::GetInternalMailMergeOptions(
    const std::shared_ptr<IRichTextMailMergeOptions>& /*options*/) {
  // Makes no conversion: the null leads RequireInternalOptions to raise its error.
  return nullptr;
}

std::unique_ptr<MailMergeOptions> InnerRichTextDocumentServer::RequireInternalOptions(
    const std::shared_ptr<IRichTextMailMergeOptions>& options) {
  // Null options and options that can't be converted end in the same error, before a target is
  // created or changed.
  std::unique_ptr<MailMergeOptions> internal =
      options ? GetInternalMailMergeOptions(options) : nullptr;
  if (!internal)
    RaiseInvalidOperation(u"Mail merge needs options, and this document server makes none");
  return internal;
}

void InnerRichTextDocumentServer::MailMerge(
    const std::shared_ptr<IRichTextDocument>& targetDocument) {
  // Uses the server's default merge options; the two overloads after it do the same for a file and
  // a stream.
  MailMerge(CreateMailMergeOptions(), targetDocument);
}

void InnerRichTextDocumentServer::MailMerge(const core::String& fileName,
                                            RichTextDocumentFormat documentFormat) {
  MailMerge(CreateMailMergeOptions(), fileName, documentFormat);
}

void InnerRichTextDocumentServer::MailMerge(core::Stream& stream,
                                            RichTextDocumentFormat documentFormat) {
  MailMerge(CreateMailMergeOptions(), stream, documentFormat);
}

void InnerRichTextDocumentServer::MailMerge(
    const std::shared_ptr<IRichTextMailMergeOptions>& options,
    const std::shared_ptr<IRichTextDocument>& targetDocument) {
  std::unique_ptr<MailMergeOptions> internal = RequireInternalOptions(options);
  // A null document, or one whose model is not a DocumentModel, gives a null target and raises the
  // argument error. The options are checked before it.
  auto* target =
      targetDocument ? dynamic_cast<DocumentModel*>(targetDocument->GetDocumentModel()) : nullptr;
  if (!target) RaiseArgumentExceptionObject(u"targetDocument", targetDocument.get());
  MailMergeCore(*internal, *target);
}

void InnerRichTextDocumentServer::MailMerge(
    const std::shared_ptr<IRichTextMailMergeOptions>& options, const core::String& fileName,
    RichTextDocumentFormat documentFormat) {
  std::unique_ptr<MailMergeOptions> internal = RequireInternalOptions(options);
  MailMerge(*internal, fileName, documentFormat);
}

void InnerRichTextDocumentServer::MailMerge(
    const std::shared_ptr<IRichTextMailMergeOptions>& options, core::Stream& stream,
    RichTextDocumentFormat documentFormat) {
  std::unique_ptr<MailMergeOptions> internal = RequireInternalOptions(options);
  MailMerge(*internal, stream, documentFormat);
}

void InnerRichTextDocumentServer::MailMerge(IMailMergeOptions& options,
                                            DocumentModel* targetModel) {
  // Raised before the merge, which would start by emptying the target.
  if (!targetModel) RaiseArgumentExceptionObject(u"targetModel", targetModel);
  MailMergeCore(options, *targetModel);
}

void InnerRichTextDocumentServer::MailMerge(IMailMergeOptions& options,
                                            const core::String& fileName,
                                            RichTextDocumentFormat documentFormat) {
  // The merge and the export are both finished in memory before the file is written, so a failure
  // in either leaves an existing file alone.
  MailMergeToNewModel(options, [&](DocumentModel& target) {
    core::MemoryStream stream;
    SaveDocumentCore(target, stream, documentFormat, fileName);
    core::WriteFileAtomic(fileName, stream.Data());
  });
}

void InnerRichTextDocumentServer::MailMerge(IMailMergeOptions& options, core::Stream& stream,
                                            RichTextDocumentFormat documentFormat) {
  MailMergeToNewModel(options, [&](DocumentModel& target) {
    // Written straight to the caller's stream, with no target name to pass on.
    SaveDocumentCore(target, stream, documentFormat, core::String());
  });
}

void InnerRichTextDocumentServer::MailMergeToNewModel(
    IMailMergeOptions& options, const std::function<void(DocumentModel&)>& save) {
  // A temporary model that lives for this call; `save` must not keep a reference to it.
  std::unique_ptr<DocumentModel> target = DocumentModel::CreateNew();
  // Tells the answering function which model is asking: the target's questions about document
  // variables are answered from the server's document.
  DocumentModel* asking = target.get();
  const auto token = target->OnCalculateDocumentVariable.Add(
      [this, asking](void*, CalculateDocumentVariableEventArgs& args) {
        AnswerDocumentVariableFrom(*documentModel_, asking, args);
      });
  core::RunThenFinish(
      [&] {
        // Copied before `save` runs, so the result is exported with the same settings as the
        // server's document.
        target->DocumentExportOptions().CopyFrom(documentModel_->DocumentExportOptions());
        MailMergeCore(options, *target);
        save(*target);
      },
      [&] { target->OnCalculateDocumentVariable.Remove(token); });
}

void InnerRichTextDocumentServer::MailMergeCore(IMailMergeOptions& options,
                                                DocumentModel& targetModel) {
  // The target may be another window's document, whose own worker lays it out.
  const DocumentLayoutHold hold(*documentModel_), targetHold(targetModel);
  InModelBatch(&targetModel, [&] {
    // The target's previous content is discarded; a merge does not append to it.
    targetModel.InternalAPI()->CreateNewDocument();
    // The target carries the source's file name while the merge runs. The finishing step takes it
    // off again, so the result isn't later saved over the source.
    targetModel.GetDocumentSaveOptions().SetCurrentFileName(
        documentModel_->GetDocumentSaveOptions().GetCurrentFileName());
    core::RunThenFinish(
        [&] {
          platform::data::DataSource* dataSource = options.GetDataSource();
          platform::data::DataSet* dataSet = dataSource ? dataSource->GetDataSet() : nullptr;
          // The merge walks through the records, and bound controls would otherwise follow each
          // step. The finishing step enables them again; without a data source both calls are left
          // out.
          if (dataSet) dataSet->DisableControls();
          core::RunThenFinish(
              [&] {
                MailMergeHelper helper(owner_, nullptr, options, documentModel_);
                helper.ExecuteMailMerge(&targetModel);
              },
              [&] {
                if (dataSet) dataSet->EnableControls();
              });
        },
        [&] { targetModel.GetDocumentSaveOptions().ResetCurrentFileName(); });
  });
}

// Raisers on request.

bool InnerRichTextDocumentServer::RaiseUnhandledException(const std::exception& e) {
  // False means not handled, so the caller has to deal with the exception itself.
  if (OnUnhandledException.Empty()) return false;
  try {
    RichTextUnhandledExceptionEventArgs args(e);
    OnUnhandledException.Invoke(EventSender(), args);
    return args.Handled();
  } catch (...) {
    // A listener that throws counts as not having handled the error, and its own exception goes no
    // further.
    return false;
  }
}

MergeFieldNameList InnerRichTextDocumentServer::RaiseCustomizeMergeFields(
    MergeFieldNameList mergeFieldsNames) {
  CustomizeMergeFieldsEventArgs args(std::move(mergeFieldsNames));
  if (!OnCustomizeMergeFields.Empty()) OnCustomizeMergeFields.Invoke(EventSender(), args);
  // Listeners edit the list inside the arguments. Without listeners the names come back as they
  // were given.
  return args.MergeFieldsNames();
}

void InnerRichTextDocumentServer::RaiseActiveViewChanged() {
  Raise(OnActiveViewChanged);
}

void InnerRichTextDocumentServer::RaiseUpdateUI() {
  Raise(OnUpdateUI);
}

void InnerRichTextDocumentServer::RaiseBeforePagePaint() {
  Raise(OnBeforePagePaint);
}

}  // namespace qv::wp
