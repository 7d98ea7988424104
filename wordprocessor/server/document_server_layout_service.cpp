// The document server's layout service.
#include "wordprocessor/server/document_server_layout_service.h"

#include "wordprocessor/layout/printing/document_printer.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/base/document_layout_hold.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/server/document_server.h"

namespace qv::wp {

// Lays the server's document out for print on demand and keeps the result, so repeated layout and
// page number requests between layout resets cost one formatting pass. The constructor ties that
// cache to the model's batches: a batch ending with a primary or secondary layout reset drops it,
// and the next request formats again. Other models are served through helper servers kept in a map
// keyed by model. Without a model nothing is subscribed and layout requests answer null.
DocumentServerLayoutService::DocumentServerLayoutService(InnerRichTextDocumentServer* server)
    : server_(server), documentModel_(server->GetDocumentModel()) {
  if (!documentModel_) return;
  token_ = documentModel_->OnBeforeEndDocumentUpdate.Add([this](void*, EventArgs& args) {
    const DocumentModelChangeActions actions =
        static_cast<DocumentUpdateCompleteEventArgs&>(args).DeferredChanges()->ChangeActions();
    if (actions.Contains(DocumentModelChangeAction::ResetPrimaryLayout) ||
        actions.Contains(DocumentModelChangeAction::ResetAllPrimaryLayout) ||
        actions.Contains(DocumentModelChangeAction::ResetSecondaryLayout))
      DiscardCachedLayout();
  });
  subscribed_ = true;
}

DocumentServerLayoutService::~DocumentServerLayoutService() {
  // The subscription's handler captures this object, so it goes before the members it would touch
  // are freed.
  Unsubscribe();
  // Each helper takes its own service off its model as it goes.
  helperServers_.clear();
  measurer_.reset();
  cachedLayout_.reset();
}

void DocumentServerLayoutService::Unsubscribe() {
  // The flag makes a second call harmless, as when the destructor runs after an explicit call.
  if (subscribed_ && documentModel_) documentModel_->OnBeforeEndDocumentUpdate.Remove(token_);
  subscribed_ = false;
}

DocumentLayout* DocumentServerLayoutService::GetLayoutCalculatedDocument() {
  if (cachedLayout_ || !documentModel_) return cachedLayout_.get();
  // The printer lays out and resets the same paragraphs the workers over the model format.
  const DocumentLayoutHold hold(*documentModel_);
  // Runs on both exits while the hold is still in scope, so no worker sees paragraphs carrying the
  // printer's formatting.
  const auto finish = [&] { documentModel_->ResetParagraphs(); };
  try {
    documentModel_->ResetParagraphs();
    std::unique_ptr<DocumentLayout> layout = CalculateDocumentLayout();
    if (layout && layout->MeasurerProvider() != measurer_) measurer_ = layout->MeasurerProvider();
    cachedLayout_ = std::move(layout);
  } catch (...) {
    cachedLayout_.reset();
    finish();
    throw;
  }
  finish();
  return cachedLayout_.get();
}

std::unique_ptr<DocumentLayout> DocumentServerLayoutService::CalculateDocumentLayout() {
  BrickDocumentPrinter printer(*documentModel_);
  printer.Format();
  // The layout is moved out because the printer ends with this call.
  return printer.TakeDocumentLayout();
}

int32_t DocumentServerLayoutService::GetPageOrdinal(CustomPieceTable* pieceTable,
                                                    int32_t logPosition) {
  DocumentLayout* layout = GetLayoutCalculatedDocument();
  // Without a model there is no layout and the answer is -1; otherwise the first call may format
  // the whole document.
  return layout ? layout->GetPageOrdinal(pieceTable, logPosition) : -1;
}

void DocumentServerLayoutService::DiscardCachedLayout() {
  // The measurer stays until a new layout brings a different provider.
  cachedLayout_.reset();
}

std::shared_ptr<IDocumentLayoutService> DocumentServerLayoutService::CreateLayoutServiceForModel(
    CustomDocumentModel* documentModel) {
  auto* model = dynamic_cast<DocumentModel*>(documentModel);
  if (!model) return nullptr;
  auto found = helperServers_.find(documentModel);
  if (found == helperServers_.end()) {
    auto helper = std::make_unique<InnerRichTextDocumentServer>(server_->Owner(), model);
    helper->BeginInitialize();
    helper->EndInitialize();
    // Stored only once both initialisation steps succeed; if one throws, the helper is freed, no
    // entry remains and a later call starts afresh.
    helperServers_.emplace(documentModel, std::move(helper));
  }
  return model->GetService<IDocumentLayoutService>();
}

void DocumentServerLayoutService::RemoveLayoutServiceForModel(CustomDocumentModel* documentModel) {
  auto found = helperServers_.find(documentModel);
  if (found == helperServers_.end()) return;
  // The helper's destruction unsubscribes its service and removes it from the model.
  std::unique_ptr<InnerRichTextDocumentServer> helper = std::move(found->second);
  // The entry goes first; the helper itself is destroyed on return, when the map no longer lists
  // its model.
  helperServers_.erase(found);
}

}  // namespace qv::wp
