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
// its model's service is removed. Used on the server's thread.
class DocumentServerLayoutService : public IDocumentLayoutService {
 public:
  // Listens to the model's batches ending: a layout reset drops the cached layout.
  explicit DocumentServerLayoutService(InnerRichTextDocumentServer* server);
  DocumentServerLayoutService(const DocumentServerLayoutService&) = delete;
  DocumentServerLayoutService& operator=(const DocumentServerLayoutService&) = delete;
  ~DocumentServerLayoutService() override;

  InnerRichTextDocumentServer* Server() const { return server_; }
  // The cached layout, else the whole document laid out for print, which is kept: the
  // model's paragraphs are reset before and after (also on failure), and the server's
  // background formatter, when it has one, is held meanwhile. A failure passes on and
  // leaves no layout kept.
  DocumentLayout* GetLayoutCalculatedDocument() override;
  // The number of the page of that layout showing the position.
  int32_t GetPageOrdinal(CustomPieceTable* pieceTable, int32_t logPosition) override;
  DocumentLayout* CachedLayout() const { return cachedLayout_.get(); }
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
  // The whole document laid out by the print layout's printer (inside the brackets above).
  virtual std::unique_ptr<DocumentLayout> CalculateDocumentLayout();

 private:
  InnerRichTextDocumentServer* server_;
  DocumentModel* documentModel_;
  // The measurer of the cached layout, through the provider the layout was made with.
  std::shared_ptr<IBoxMeasurerProvider> measurer_;
  std::unique_ptr<DocumentLayout> cachedLayout_;
  std::map<CustomDocumentModel*, std::unique_ptr<InnerRichTextDocumentServer>> helperServers_;
  uint64_t token_ = 0;
  bool subscribed_ = false;
};

}  // namespace qv::wp
