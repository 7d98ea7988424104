// The interface's document and mail-merge options made by the document server.
#include "wordprocessor/api/native_document_server.h"

#include "wordprocessor/api/mail_merge_options.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

// Fills in the server's factory methods with the interface's own objects: a native document over
// the model's main part, and mail-merge options that can be converted back to the model's form.
// The outer server is obtained through Create and supplies its inner server through
// CreateInnerServer, which fixes the type that NativeInnerServer relies on.
std::shared_ptr<IRichTextMailMergeOptions>
NativeInnerRichTextDocumentServer::CreateMailMergeOptions() {
  return std::make_shared<NativeMailMergeOptions>();
}

std::shared_ptr<wp::NativeDocument> NativeInnerRichTextDocumentServer::GetNativeDocument() {
  const std::shared_ptr<IRichTextDocument> document = Document();
  // The local shared pointer above keeps the document alive while this raw pointer is taken from
  // it.
  wp::NativeDocument* native = wp::NativeDocument::FromRichTextDocument(document.get());
  // The document shares ownership with the object the server holds.
  return native ? std::shared_ptr<wp::NativeDocument>(document, native) : nullptr;
}

std::shared_ptr<IRichTextDocument> NativeInnerRichTextDocumentServer::CreateNativeDocument() {
  DocumentModel* model = GetDocumentModel();
  if (!model) return nullptr;
  return wp::NativeDocument::AsRichTextDocument(
      std::make_shared<wp::NativeDocument>(static_cast<PieceTable*>(model->MainPart()), this));
}

std::unique_ptr<MailMergeOptions> NativeInnerRichTextDocumentServer::GetInternalMailMergeOptions(
    const std::shared_ptr<IRichTextMailMergeOptions>& options) {
  // The cast gives null both for null options and for an object of another class, so both end in a
  // null result.
  const auto* native = dynamic_cast<const NativeMailMergeOptions*>(options.get());
  return native ? native->GetInternalMailMergeOptions() : nullptr;
}

std::shared_ptr<NativeRichTextDocumentServer> NativeRichTextDocumentServer::Create(
    DocumentModel* documentModel) {
  // The constructor is protected, so make_shared could not call it.
  std::shared_ptr<NativeRichTextDocumentServer> server(new NativeRichTextDocumentServer());
  // Called on the finished object, when virtual calls reach this class's overrides.
  server->Initialize(documentModel);
  return server;
}

NativeInnerRichTextDocumentServer* NativeRichTextDocumentServer::NativeInnerServer() const {
  // The unchecked cast holds because both branches of CreateInnerServer make this type; an
  // override in a subclass must keep to it.
  return static_cast<NativeInnerRichTextDocumentServer*>(InnerServer());
}

std::unique_ptr<InnerRichTextDocumentServer> NativeRichTextDocumentServer::CreateInnerServer(
    DocumentModel* documentModel) {
  if (documentModel)
    return std::make_unique<NativeInnerRichTextDocumentServer>(this, documentModel);
  return std::make_unique<NativeInnerRichTextDocumentServer>(this);
}

}  // namespace qv::wp
