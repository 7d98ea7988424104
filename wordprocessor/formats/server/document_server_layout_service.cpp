// The document server's layout service.
#include "wordprocessor/formats/server/document_server_layout_service.h"

#include "wordprocessor/formats/server/document_server.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

// Keeps one calculated layout of the server's document and drops it when an ending change batch
// asks for a primary or secondary layout reset. GetLayoutCalculatedDocument fills the cache on
// demand; the batch listener and DiscardCachedLayout empty it, so the next request calculates
// again. Helper servers for other models sit in a map keyed by model, one for each. The listener
// captures this object, so it has to be removed before the object dies, which the destructor does
// first.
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
  Unsubscribe();
  // Each helper takes its own service off its model as it goes.
  helperServers_.clear();
  measurer_.reset();
  cachedLayout_.reset();
}

void DocumentServerLayoutService::Unsubscribe() {
  // The flag lets Unsubscribe run before the destructor does: the second call finds it false and
  // leaves the event alone.
  if (subscribed_ && documentModel_) documentModel_->OnBeforeEndDocumentUpdate.Remove(token_);
  subscribed_ = false;
}

DocumentLayout* DocumentServerLayoutService::GetLayoutCalculatedDocument() {
  if (!cachedLayout_) cachedLayout_ = CalculateDocumentLayout();
  // The pointer is borrowed and dies with the next layout reset or discard.
  return cachedLayout_.get();
}

void DocumentServerLayoutService::DiscardCachedLayout() {
  cachedLayout_.reset();
}

std::shared_ptr<IDocumentLayoutService> DocumentServerLayoutService::CreateLayoutServiceForModel(
    CustomDocumentModel* documentModel) {
  auto* model = dynamic_cast<DocumentModel*>(documentModel);
  if (!model) return nullptr;
  // A repeated request reuses the model's helper and just looks the service up again.
  auto found = helperServers_.find(documentModel);
  if (found == helperServers_.end()) {
    auto helper = std::make_unique<InnerRichTextDocumentServer>(server_->Owner(), model);
    helper->BeginInitialize();
    helper->EndInitialize();
    helperServers_.emplace(documentModel, std::move(helper));
  }
  return model->GetService<IDocumentLayoutService>();
}

void DocumentServerLayoutService::RemoveLayoutServiceForModel(CustomDocumentModel* documentModel) {
  auto found = helperServers_.find(documentModel);
  if (found == helperServers_.end()) return;
  // The helper's destruction unsubscribes its service and removes it from the model.
  std::unique_ptr<InnerRichTextDocumentServer> helper = std::move(found->second);
  helperServers_.erase(found);
}

}  // namespace qv::wp
