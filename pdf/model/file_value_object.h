// Values of the file that no model class reads yet (a page's resources and
// annotations, the objects they refer to) written back as they were read: a copy of the
// value in which every indirect reference becomes a reference to the model object of
// that number, or to another file value, each written once per save.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "pdf/objects/model_object.h"

namespace qv::pdf {

class PDFDictionary;
class PDFDocumentRepository;
class PDFWriterDictionary;

class PDFFileValueObject : public PDFObject {
 public:
  PDFFileValueObject(PDFObject* parent, PDFDocumentRepository& repository, PDFBase* value)
      : PDFObject(parent), repository_(repository), value_(value) {}
  PDFBase* Value() const { return value_.get(); }
  Ref<PDFBase> CreateValue(PDFWriterHelper& helper) override;

  // A written copy of a value of the repository's file.
  static Ref<PDFBase> CopyValue(PDFWriterHelper& helper, PDFDocumentRepository& repository,
                                PDFBase* value);
  // Each of the keys the source has, written as read: a reference to the object of its
  // number, another value copied.
  static void AddValuesAsRead(PDFWriterHelper& helper, PDFDocumentRepository& repository,
                              const PDFDictionary& source, PDFWriterDictionary& target,
                              std::initializer_list<const char16_t*> keys);
  // Every key of the source but those listed, written as read.
  static void AddOtherValuesAsRead(PDFWriterHelper& helper, PDFDocumentRepository& repository,
                                   const PDFDictionary& source, PDFWriterDictionary& target,
                                   std::initializer_list<const char16_t*> skipped);

 private:
  PDFDocumentRepository& repository_;
  Ref<PDFBase> value_;
};

}  // namespace qv::pdf
