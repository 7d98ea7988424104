// The API-side document server: guarded forwarding to the inner server and the owner's
// answers.
#include "wordprocessor/server/internal_document_server.h"

#include "wordprocessor/layout/background/background_formatter.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/server/document_server_options.h"

namespace qv::wp {

namespace {

// The page events are raised on the worker: their listeners change while it is held.
template <typename F>
auto WithWorkerHeld(InnerRichTextDocumentServer& server, F&& f) {
  // Ties the hold to a scope: the constructor begins the update and the destructor ends it, so the
  // worker is released even when the callback throws.
  struct Hold {
    explicit Hold(BackgroundFormatter* formatter) : formatter(formatter) {
      // Without a formatter there is no worker to hold, and the callback simply runs.
      if (formatter) formatter->BeginDocumentUpdate();
    }
    // A copy would end the same update a second time when destroyed.
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold() {
      if (formatter) formatter->EndDocumentUpdate();
    }
    // Kept from construction, so the update is ended on the very formatter it was begun on, even
    // if the server's formatter changes in between.
    BackgroundFormatter* formatter;
  } hold(server.BackgroundFormatter());
  // The result is formed before the hold is destroyed. For an added listener the order is begin,
  // add, take the token, end.
  return f();
}

}  // namespace

std::shared_ptr<InternalRichTextDocumentServer> InternalRichTextDocumentServer::Create(
    DocumentModel* documentModel) {
  std::shared_ptr<InternalRichTextDocumentServer> server(new InternalRichTextDocumentServer());
  // The inner server is given this object as its owner, so it is created only after construction
  // has finished and a shared pointer already holds the object.
  server->Initialize(documentModel);
  return server;
}

void InternalRichTextDocumentServer::Initialize(DocumentModel* documentModel) {
  // The member stays null until the inner server's constructor has returned. Calls that come back
  // to this object during that time get the fallback answers of the guarded methods, for example a
  // null model.
  innerServer_ = CreateInnerServer(documentModel);
  // The begin and end pair needs the member to be set, so it cannot move into CreateInnerServer.
  innerServer_->BeginInitialize();
  innerServer_->EndInitialize();
}

InternalRichTextDocumentServer::~InternalRichTextDocumentServer() {
  // An explicit reset stores null in the member before it destroys the inner server. Anything that
  // calls back into this object during the teardown then meets the null guards and not a
  // half-destroyed server.
  innerServer_.reset();
}

std::unique_ptr<InnerRichTextDocumentServer> InternalRichTextDocumentServer::CreateInnerServer(
    DocumentModel* documentModel) {
  // A given model is passed on to the inner server; with null the constructor without a model
  // argument is used.
  if (documentModel) return std::make_unique<InnerRichTextDocumentServer>(this, documentModel);
  return std::make_unique<InnerRichTextDocumentServer>(this);
}

std::unique_ptr<RichTextControlOptionsBase> InternalRichTextDocumentServer::CreateOptionsObject(
    IRichTextDocumentServer* server) {
  // The options read and watch the model's groups through the server passed in, so that server
  // should already answer GetDocumentModel with its model.
  return std::make_unique<RichTextDocumentServerOptions>(server);
}

DocumentModel* InternalRichTextDocumentServer::GetDocumentModel() const {
  return innerServer_ ? innerServer_->GetDocumentModel() : nullptr;
}

RichTextControlOptionsBase* InternalRichTextDocumentServer::Options() const {
  // The inner server keeps the options object; callers get a plain pointer that they must not
  // delete or hold beyond that server's life.
  return innerServer_ ? innerServer_->Options() : nullptr;
}

CalculationModeType InternalRichTextDocumentServer::LayoutCalculationMode() const {
  // Manual is the answer while there is no inner server.
  return innerServer_ ? innerServer_->LayoutCalculationMode() : CalculationModeType::Manual;
}

// IRichTextDocumentServer.

bool InternalRichTextDocumentServer::IsUpdateLocked() const {
  // Without an inner server nothing can be locked, so the answer is false.
  return innerServer_ && innerServer_->IsUpdateLocked();
}

BatchUpdateHelper* InternalRichTextDocumentServer::GetBatchUpdateHelper() {
  // May be null, unlike the plain update calls below, which simply do nothing without an inner
  // server.
  return innerServer_ ? innerServer_->GetBatchUpdateHelper() : nullptr;
}

void InternalRichTextDocumentServer::BeginUpdate() {
  if (innerServer_) innerServer_->BeginUpdate();
}

void InternalRichTextDocumentServer::EndUpdate() {
  // Updates are counted by the inner server and not here, so each BeginUpdate needs its own
  // EndUpdate or CancelUpdate.
  if (innerServer_) innerServer_->EndUpdate();
}

void InternalRichTextDocumentServer::CancelUpdate() {
  if (innerServer_) innerServer_->CancelUpdate();
}

std::shared_ptr<IRichTextDocument> InternalRichTextDocumentServer::Document() {
  return innerServer_ ? innerServer_->Document() : nullptr;
}

float InternalRichTextDocumentServer::DpiX() const {
  // Zero means that no resolution is known, so a caller that divides by it has to check first.
  return innerServer_ ? innerServer_->DpiX() : 0.0f;
}

float InternalRichTextDocumentServer::DpiY() const {
  return innerServer_ ? innerServer_->DpiY() : 0.0f;
}

bool InternalRichTextDocumentServer::Modified() const {
  return innerServer_ && innerServer_->Modified();
}

core::String InternalRichTextDocumentServer::Text() const {
  // An empty string can mean an empty document or no inner server; the result does not tell them
  // apart.
  return innerServer_ ? innerServer_->Text() : core::String();
}

RichTextDocumentUnit InternalRichTextDocumentServer::MeasurementUnit() const {
  return innerServer_ ? innerServer_->MeasurementUnit() : RichTextDocumentUnit::Document;
}

DocumentLayoutUnit InternalRichTextDocumentServer::LayoutUnit() const {
  return innerServer_ ? innerServer_->LayoutUnit() : DocumentLayoutUnit::Document;
}

void InternalRichTextDocumentServer::SetModified(bool value) {
  // Setters without an inner server drop the value: a later read gives the fallback and not what
  // was set.
  if (innerServer_) innerServer_->SetModified(value);
}

void InternalRichTextDocumentServer::SetText(const core::String& value) {
  if (innerServer_) innerServer_->SetText(value);
}

void InternalRichTextDocumentServer::SetMeasurementUnit(RichTextDocumentUnit value) {
  if (innerServer_) innerServer_->SetMeasurementUnit(value);
}

void InternalRichTextDocumentServer::SetLayoutUnit(DocumentLayoutUnit value) {
  if (innerServer_) innerServer_->SetLayoutUnit(value);
}

core::String InternalRichTextDocumentServer::RtfText() const {
  return innerServer_ ? innerServer_->RtfText() : core::String();
}

void InternalRichTextDocumentServer::SetRtfText(const core::String& value) {
  if (innerServer_) innerServer_->SetRtfText(value);
}

core::String InternalRichTextDocumentServer::HtmlText() const {
  return innerServer_ ? innerServer_->HtmlText() : core::String();
}

void InternalRichTextDocumentServer::SetHtmlText(const core::String& value) {
  if (innerServer_) innerServer_->SetHtmlText(value);
}

bool InternalRichTextDocumentServer::CreateNewDocument(bool raiseDocumentClosing) {
  // True without an inner server, as there is no document whose closing could be refused.
  // Otherwise the inner server decides, and false has to be respected by the caller.
  return !innerServer_ || innerServer_->CreateNewDocument(raiseDocumentClosing);
}

void InternalRichTextDocumentServer::LoadDocument(core::Stream& stream,
                                                  RichTextDocumentFormat documentFormat) {
  // Returns nothing in either case, so a missing inner server looks to the caller like a load that
  // did nothing; the stream is then left unread.
  if (innerServer_) innerServer_->LoadDocument(stream, documentFormat);
}

void InternalRichTextDocumentServer::SaveDocument(core::Stream& stream,
                                                  RichTextDocumentFormat documentFormat) {
  // Without an inner server nothing is written and the stream keeps its content and position.
  if (innerServer_) innerServer_->SaveDocument(stream, documentFormat);
}

void InternalRichTextDocumentServer::LoadDocumentTemplate(core::Stream& stream,
                                                          RichTextDocumentFormat documentFormat) {
  if (innerServer_) innerServer_->LoadDocumentTemplate(stream, documentFormat);
}

void InternalRichTextDocumentServer::LoadDocument(const core::String& fileName) {
  if (innerServer_) innerServer_->LoadDocument(fileName);
}

void InternalRichTextDocumentServer::LoadDocument(const core::String& fileName,
                                                  RichTextDocumentFormat documentFormat) {
  if (innerServer_) innerServer_->LoadDocument(fileName, documentFormat);
}

void InternalRichTextDocumentServer::LoadDocumentTemplate(const core::String& fileName) {
  if (innerServer_) innerServer_->LoadDocumentTemplate(fileName);
}

void InternalRichTextDocumentServer::LoadDocumentTemplate(const core::String& fileName,
                                                          RichTextDocumentFormat documentFormat) {
  if (innerServer_) innerServer_->LoadDocumentTemplate(fileName, documentFormat);
}

void InternalRichTextDocumentServer::SaveDocument(const core::String& fileName,
                                                  RichTextDocumentFormat documentFormat) {
  if (innerServer_) innerServer_->SaveDocument(fileName, documentFormat);
}

std::shared_ptr<IRichTextMailMergeOptions>
InternalRichTextDocumentServer::CreateMailMergeOptions() {
  // Null without an inner server, so the result needs a check before its settings are filled in.
  return innerServer_ ? innerServer_->CreateMailMergeOptions() : nullptr;
}

void InternalRichTextDocumentServer::MailMerge(
    const std::shared_ptr<IRichTextDocument>& targetDocument) {
  if (innerServer_) innerServer_->MailMerge(targetDocument);
}

void InternalRichTextDocumentServer::MailMerge(const core::String& fileName,
                                               RichTextDocumentFormat documentFormat) {
  if (innerServer_) innerServer_->MailMerge(fileName, documentFormat);
}

void InternalRichTextDocumentServer::MailMerge(core::Stream& stream,
                                               RichTextDocumentFormat documentFormat) {
  if (innerServer_) innerServer_->MailMerge(stream, documentFormat);
}

void InternalRichTextDocumentServer::MailMerge(
    const std::shared_ptr<IRichTextMailMergeOptions>& options,
    const std::shared_ptr<IRichTextDocument>& targetDocument) {
  // The options are handed over as they came, null included; this layer does not substitute
  // default ones.
  if (innerServer_) innerServer_->MailMerge(options, targetDocument);
}

void InternalRichTextDocumentServer::MailMerge(
    const std::shared_ptr<IRichTextMailMergeOptions>& options, const core::String& fileName,
    RichTextDocumentFormat documentFormat) {
  if (innerServer_) innerServer_->MailMerge(options, fileName, documentFormat);
}

void InternalRichTextDocumentServer::MailMerge(
    const std::shared_ptr<IRichTextMailMergeOptions>& options, core::Stream& stream,
    RichTextDocumentFormat documentFormat) {
  if (innerServer_) innerServer_->MailMerge(options, stream, documentFormat);
}

// IServiceContainer.

std::shared_ptr<void> InternalRichTextDocumentServer::GetService(ServiceType serviceType) {
  // The service comes back as an untyped shared pointer. The caller casts it to the type it asked
  // for, after checking for null.
  return innerServer_ ? innerServer_->GetService(serviceType) : nullptr;
}

void InternalRichTextDocumentServer::AddService(ServiceType serviceType,
                                                std::shared_ptr<void> serviceInstance) {
  // The instance is moved, which hands over this call's share of the ownership without another
  // reference count change. Without an inner server that share is just released on return.
  if (innerServer_) innerServer_->AddService(serviceType, std::move(serviceInstance));
}

void InternalRichTextDocumentServer::AddService(ServiceType serviceType,
                                                std::shared_ptr<void> serviceInstance,
                                                bool promote) {
  if (innerServer_) innerServer_->AddService(serviceType, std::move(serviceInstance), promote);
}

void InternalRichTextDocumentServer::AddService(ServiceType serviceType,
                                                std::shared_ptr<IServiceCreatorCallback> callback) {
  // Here a callback is registered in place of a finished instance; the overload is chosen by the
  // type of the second argument.
  if (innerServer_) innerServer_->AddService(serviceType, std::move(callback));
}

void InternalRichTextDocumentServer::AddService(ServiceType serviceType,
                                                std::shared_ptr<IServiceCreatorCallback> callback,
                                                bool promote) {
  if (innerServer_) innerServer_->AddService(serviceType, std::move(callback), promote);
}

void InternalRichTextDocumentServer::RemoveService(ServiceType serviceType) {
  if (innerServer_) innerServer_->RemoveService(serviceType);
}

void InternalRichTextDocumentServer::RemoveService(ServiceType serviceType, bool promote) {
  if (innerServer_) innerServer_->RemoveService(serviceType, promote);
}

// IRichTextDocumentLayoutProvider.

DocumentLayout* InternalRichTextDocumentServer::CalculatePrintDocumentLayout() {
  // The layout is returned as a plain pointer and may be null, so callers check it and do not
  // delete it.
  return innerServer_ ? innerServer_->CalculatePrintDocumentLayout() : nullptr;
}

DocumentLayout* InternalRichTextDocumentServer::GetModelDocumentLayout() {
  return innerServer_ ? innerServer_->ModelDocumentLayout() : nullptr;
}

IRichTextDocumentLayoutProvider::Token InternalRichTextDocumentServer::AddDocumentLayoutInvalidated(
    std::function<void(void*, DocumentLayoutInvalidatedEventArgs&)> handler) {
  // Not one of the page events, so the handler is added without holding the worker. The token is 0
  // when there was no server to add to.
  return innerServer_ ? innerServer_->OnDocumentLayoutInvalidated.Add(std::move(handler)) : 0;
}

IRichTextDocumentLayoutProvider::Token InternalRichTextDocumentServer::AddPageFormatted(
    std::function<void(void*, PageFormattedEventArgs&)> handler) {
  // Checked before the hold, because the helper takes the inner server by reference.
  if (!innerServer_) return 0;
  // The handler is captured by reference and moved inside the lambda. That works because the
  // helper calls the lambda exactly once, before this method returns.
  return WithWorkerHeld(*innerServer_,
                        [&] { return innerServer_->OnPageFormatted.Add(std::move(handler)); });
}

IRichTextDocumentLayoutProvider::Token InternalRichTextDocumentServer::AddDocumentFormatted(
    std::function<void(void*, EventArgs&)> handler) {
  if (!innerServer_) return 0;
  return WithWorkerHeld(*innerServer_,
                        [&] { return innerServer_->OnDocumentFormatted.Add(std::move(handler)); });
}

void InternalRichTextDocumentServer::RemoveDocumentLayoutInvalidated(Token token) {
  if (innerServer_) innerServer_->OnDocumentLayoutInvalidated.Remove(token);
}

void InternalRichTextDocumentServer::RemovePageFormatted(Token token) {
  // Takes the same hold as adding, so the list of listeners does not change while the worker is
  // raising the event.
  if (innerServer_)
    WithWorkerHeld(*innerServer_, [&] { innerServer_->OnPageFormatted.Remove(token); });
}

void InternalRichTextDocumentServer::RemoveDocumentFormatted(Token token) {
  if (innerServer_)
    WithWorkerHeld(*innerServer_, [&] { innerServer_->OnDocumentFormatted.Remove(token); });
}

void InternalRichTextDocumentServer::PerformPageSecondaryFormatting(Page* page) {
  if (innerServer_) innerServer_->PerformPageSecondaryFormatting(page);
}

// IInnerRichTextDocumentServerOwner.

std::shared_ptr<IRichTextDocumentContainer> InternalRichTextDocumentServer::CreateDocumentContainer(
    CustomDocumentModel* documentModel) {
  // A document server serves as the container, so a model that CreateDocumentServer turns down
  // gives null here too.
  return CreateDocumentServer(documentModel);
}

std::shared_ptr<IRichTextDocumentServer> InternalRichTextDocumentServer::CreateDocumentServer(
    CustomDocumentModel* documentModel) {
  // The cast yields null for a null argument and for a model that is not a DocumentModel; both end
  // in a null result.
  auto* model = dynamic_cast<DocumentModel*>(documentModel);
  if (!model) return nullptr;
  // A separate inner server around the given model, not the one in the member. It refers back to
  // this object as its owner through a plain pointer, so this object has to outlive it.
  return std::make_shared<InnerRichTextDocumentServer>(this, model);
}

std::unique_ptr<MeasurementAndDrawingStrategy>
InternalRichTextDocumentServer::CreateMeasurementAndDrawingStrategy(
    CustomDocumentModel* documentModel) {
  // The strategy takes over the measurer, and both are built on the same document model, so
  // measuring and drawing work from one source.
  return std::make_unique<ServerMeasurementAndDrawingStrategy>(
      documentModel, std::make_unique<GdiBoxMeasurer>(documentModel));
}

std::unique_ptr<RichTextControlOptionsBase> InternalRichTextDocumentServer::CreateOptions(
    IRichTextDocumentServer* server) {
  // Goes through CreateOptionsObject, so the kind of options is chosen in one place. Ownership
  // passes to the caller.
  return CreateOptionsObject(server);
}

void InternalRichTextDocumentServer::RaiseDeferredEvents(DocumentModelChangeActions changeActions) {
  // The guard matters while the inner server is being built or torn down: the member is null then,
  // and change actions reported at that time are dropped.
  if (innerServer_) innerServer_->RaiseDeferredEventsCore(changeActions);
}

}  // namespace qv::wp
