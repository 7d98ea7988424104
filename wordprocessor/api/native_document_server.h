// The document server of the document interface: the inner server that makes its API
// document (the native document over the main story) and the interface's mail-merge
// options, and the shared server object that owns such an inner server.
#pragma once

#include <memory>

#include "wordprocessor/server/internal_document_server.h"

namespace qv::wp {

class NativeDocument;

class NativeInnerRichTextDocumentServer : public InnerRichTextDocumentServer {
 public:
  using InnerRichTextDocumentServer::InnerRichTextDocumentServer;

  // New options with the defaults; the merges without options use such an object.
  std::shared_ptr<IRichTextMailMergeOptions> CreateMailMergeOptions() override;
  // The native document (made on the first call, finalized before the server goes).
  std::shared_ptr<wp::NativeDocument> GetNativeDocument();

 protected:
  std::shared_ptr<IRichTextDocument> CreateNativeDocument() override;
  // Only the interface's own options convert; any other object gives none, and the merge
  // refuses to run.
  std::unique_ptr<MailMergeOptions> GetInternalMailMergeOptions(
      const std::shared_ptr<IRichTextMailMergeOptions>& options) override;
};

class NativeRichTextDocumentServer : public InternalRichTextDocumentServer {
 public:
  // Over the given model (which stays its owner's) or over a model of its own.
  static std::shared_ptr<NativeRichTextDocumentServer> Create(
      DocumentModel* documentModel = nullptr);
  NativeInnerRichTextDocumentServer* NativeInnerServer() const;

 protected:
  NativeRichTextDocumentServer() = default;
  std::unique_ptr<InnerRichTextDocumentServer> CreateInnerServer(
      DocumentModel* documentModel) override;
};

}  // namespace qv::wp
