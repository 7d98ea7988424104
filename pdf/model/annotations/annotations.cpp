// Annotation subtypes.
#include "pdf/model/annotations/annotations.h"

#include "core/exception.h"
#include "pdf/model/navigation/attachments.h"
#include "pdf/objects/dictionary.h"

namespace qv::pdf {

PDFFileAttachmentAnnotation::PDFFileAttachmentAnnotation(PDFPage* page)
    : PDFCustomAnnotation(page) {}

PDFFileAttachmentAnnotation::~PDFFileAttachmentAnnotation() = default;

void PDFFileAttachmentAnnotation::ReadProperties(PDFDictionary& dictionary) {
  PDFCustomAnnotation::ReadProperties(dictionary);
  fileSpecification_ = nullptr;
  try {
    PDFDictionary* fileSpec = dictionary.GetDictionary(u"FS");
    if (!fileSpec) return;
    Ref<PDFFileSpecification> file = MakeRef<PDFFileSpecification>(this);
    file->Read(fileSpec);
    fileSpecification_ = std::move(file);
  } catch (const core::Exception&) {
    // A file spec that cannot be read attaches nothing.
  }
}

PDFFileSpecification* PDFFileAttachmentAnnotation::FileSpecification() {
  EnsureResolved();
  return fileSpecification_.get();
}

PDFFileAttachment* PDFFileAttachmentAnnotation::Attachment() {
  PDFFileSpecification* file = FileSpecification();
  return file ? &file->Attachment() : nullptr;
}

}  // namespace qv::pdf
