// The document repository.
#include "pdf/model/document_repository.h"

namespace qv::pdf {

PDFCustomRepository* PDFDocumentRepositoryParent::GetRepository() const {
  return repository_;
}

PDFDocumentRepository::PDFDocumentRepository()
    : parent_(MakeRef<PDFDocumentRepositoryParent>(this)) {}

PDFDocumentRepository::~PDFDocumentRepository() = default;

}  // namespace qv::pdf
