// The layout service a document server registers on its model: a print layout of the
// document on request, kept until a change batch resets the layout, and the layout services
// of other models through helper servers over them.
#pragma once

#include <map>
#include <memory>

#include "wordprocessor/model/base/layout_interfaces.h"

namespace qv::wp {

class DocumentModel;
class InnerRichTextDocumentServer;

// Refers to its server and the server's model (not owned); owns the cached layout, the
// measurer taken from it and the helper servers it made, each freed with the service or when
// its model's service is removed.
class DocumentServerLayoutService : public IDocumentLayoutService {
 public:
  // Listens to the model's batches ending: a layout reset drops the cached layout.
  explicit DocumentServerLayoutService(InnerRichTextDocumentServer* server);
  DocumentServerLayoutService(const DocumentServerLayoutService&) = delete;
  DocumentServerLayoutService& operator=(const DocumentServerLayoutService&) = delete;
  ~DocumentServerLayoutService() override;

  InnerRichTextDocumentServer* Server() const { return server_; }
  // The cached layout, else a new one (none while the document cannot be laid out here).
  DocumentLayout* GetLayoutCalculatedDocument() override;
  void ResetTemporaryLayout() override {}
  void BeginCreateDocumentModelForExport() override {}
  void EndCreateDocumentModelForExport() override {}
  // A helper server with this server's owner is made over the model (its initialisation
  // registers that server's own layout service there); the answer is the model's service.
  std::shared_ptr<IDocumentLayoutService> CreateLayoutServiceForModel(
      CustomDocumentModel* documentModel) override;
  // The helper's service leaves the model and the helper is freed; nothing for a model this
  // service made no helper for.
  void RemoveLayoutServiceForModel(CustomDocumentModel* documentModel) override;
  void DiscardCachedLayout() override;
  // Stops listening to the model (before the service leaves it).
  void Unsubscribe();
  // How many helper servers are alive.
  size_t HelperServerCount() const { return helperServers_.size(); }

 protected:
  // The whole document laid out for print, the model's paragraphs reset before and after
  // (also on failure); none until the layout can format it.
  virtual std::unique_ptr<DocumentLayout> CalculateDocumentLayout() { return nullptr; }

 private:
  InnerRichTextDocumentServer* server_;
  DocumentModel* documentModel_;
  std::unique_ptr<BoxMeasurer> measurer_;
  std::unique_ptr<DocumentLayout> cachedLayout_;
  std::map<CustomDocumentModel*, std::unique_ptr<InnerRichTextDocumentServer>> helperServers_;
  uint64_t token_ = 0;
  bool subscribed_ = false;
};

}  // namespace qv::wp
