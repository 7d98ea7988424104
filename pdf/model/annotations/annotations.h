// Annotation subtypes: the file attachment annotation, whose file spec ("FS") stands
// for an attached file.
#pragma once

#include "pdf/model/annotations/annotation_base.h"

namespace qv::pdf {

class PDFFileAttachment;
class PDFFileSpecification;

class PDFFileAttachmentAnnotation : public PDFCustomAnnotation {
 public:
  explicit PDFFileAttachmentAnnotation(PDFPage* page);
  ~PDFFileAttachmentAnnotation() override;
  core::String GetTypeName() const override { return u"FileAttachment"; }
  // The attachment of "FS"; null without a file spec.
  PDFFileAttachment* Attachment();
  PDFFileSpecification* FileSpecification();

 protected:
  void ReadProperties(PDFDictionary& dictionary) override;

 private:
  Ref<PDFFileSpecification> fileSpecification_;
};

}  // namespace qv::pdf
