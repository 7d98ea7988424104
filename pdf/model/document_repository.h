// The repository of one document: its object table, the security handler's
// encryption interface, and the root parent through which every model object finds
// the repository.
#pragma once

#include "pdf/model/model_object.h"
#include "pdf/objects/object_table.h"

namespace qv::pdf {

class PDFDocumentRepository;

// The parent of every top-level model object; it answers the repository.
class PDFDocumentRepositoryParent : public PDFObject {
 public:
  explicit PDFDocumentRepositoryParent(PDFDocumentRepository* repository)
      : repository_(repository) {}
  PDFCustomRepository* GetRepository() const override;

 private:
  PDFDocumentRepository* repository_;
};

class PDFDocumentRepository : public PDFCustomRepository {
 public:
  PDFDocumentRepository();

  // The encryption interface of the document's security handler; null for a document
  // without encryption.
  const PDFEncryptionInfoPtr& EncryptionInfo() const { return encryptionInfo_; }
  void SetEncryptionInfo(PDFEncryptionInfoPtr info) { encryptionInfo_ = std::move(info); }
  PDFObject* Parent() const { return parent_.get(); }

 protected:
  ~PDFDocumentRepository() override;

 private:
  PDFEncryptionInfoPtr encryptionInfo_;
  Ref<PDFDocumentRepositoryParent> parent_;
};

}  // namespace qv::pdf
