// The dictionary class of documents read from a file: its indirect references resolve
// through the document's repository.
#pragma once

#include "pdf/objects/dictionary.h"

namespace qv::pdf {

// A dictionary bound to a repository (a plain link: the repository outlives what it
// parses).
class PDFReaderDictionary : public PDFDictionary {
 public:
  explicit PDFReaderDictionary(PDFCustomRepository* repository) : repository_(repository) {}

  PDFCustomRepository* Repository() const override { return repository_; }
  // The value, an indirect reference replaced by the object it names; null for an
  // absent key.
  PDFBase* GetObject(core::StringView key) const override;
  // An array value, or the repository's object under the value's number when that is
  // an array.
  bool TryGetArray(core::StringView key, PDFArray*& array) const override;
  // Replaces the references among the array's elements by their objects, when those
  // are plain values (numbers, names, strings and the like).
  void ResolveArray(PDFArray* array) override;
  // The object number of the stored value when it is not 0; else kNotSetValue.
  int32_t GetObjectNumber(core::StringView key) const;

 private:
  PDFCustomRepository* repository_;
};

}  // namespace qv::pdf
