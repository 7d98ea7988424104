// Values of the file that no model class reads yet (a page's resources and
// annotations, the objects they refer to) written back as they were read: a copy of the
// value in which every indirect reference becomes a reference to the model object of
// that number, or to another file value, each written once per save.
#pragma once

#include <cstdint>

#include "pdf/objects/model_object.h"

namespace qv::pdf {

class PDFDocumentRepository;

class PDFFileValueObject : public PDFObject {
 public:
  PDFFileValueObject(PDFObject* parent, PDFDocumentRepository& repository, PDFBase* value)
      : PDFObject(parent), repository_(repository), value_(value) {}
  PDFBase* Value() const { return value_.get(); }
  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;

  // A written copy of a value of the repository's file.
  static Ref<PDFBase> CopyValue(PDFWriterHelper& helper, PDFDocumentRepository& repository,
                                PDFBase* value);

 private:
  PDFDocumentRepository& repository_;
  Ref<PDFBase> value_;
};

}  // namespace qv::pdf
