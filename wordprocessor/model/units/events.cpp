// Lazily made documents of the mail-merge event arguments.
#include "wordprocessor/model/units/events.h"

namespace qv::wp {

namespace {
std::shared_ptr<IRichTextDocument> DocumentOf(IInnerRichTextDocumentContainerOwner* owner,
                                              CustomDocumentModel* model,
                                              std::shared_ptr<IRichTextDocumentContainer>& server) {
  if (!model) return nullptr;
  if (!server)
    server = MailMergeCustomEventArgs::CreateDocumentServerForExistingDocumentModel(owner, model);
  return server ? server->Document() : nullptr;
}
}  // namespace

std::shared_ptr<IRichTextDocumentContainer>
MailMergeCustomEventArgs::CreateDocumentServerForExistingDocumentModel(
    IInnerRichTextDocumentContainerOwner* owner, CustomDocumentModel* documentModel) {
  if (!owner || !documentModel) return nullptr;
  return owner->CreateDocumentContainer(documentModel);
}

std::shared_ptr<IRichTextDocument> MailMergeCustomEventArgs::Document() {
  return DocumentOf(documentServerOwner_, targetDocumentModel_, targetServer_);
}

void MailMergeCustomEventArgs::Clear() {
  targetServer_.reset();
}

std::shared_ptr<IRichTextDocument> MailMergeRecordCustomEventArgs::Document() {
  return DocumentOf(documentServerOwner_, targetDocumentModel_, targetServer_);
}

std::shared_ptr<IRichTextDocument> MailMergeRecordCustomEventArgs::RecordDocument() {
  return DocumentOf(documentServerOwner_, recordDocumentModel_, recordServer_);
}

void MailMergeRecordCustomEventArgs::Clear() {
  targetServer_.reset();
  recordServer_.reset();
}

}  // namespace qv::wp
