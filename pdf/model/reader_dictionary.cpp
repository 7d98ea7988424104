// The reader dictionary.
#include "pdf/model/reader_dictionary.h"

#include "pdf/objects/object_table.h"

namespace qv::pdf {

PDFBase* PDFReaderDictionary::GetObject(core::StringView key) const {
  PDFBase* value = GetValue(key);
  return repository_ ? repository_->ResolveReference(value) : value;
}

bool PDFReaderDictionary::TryGetArray(core::StringView key, PDFArray*& array) const {
  if (PDFDictionary::TryGetArray(key, array)) return true;
  const PDFBase* value = GetValue(key);
  if (!value || !repository_) return false;
  array = repository_->GetArray(value->Number());
  return array != nullptr;
}

void PDFReaderDictionary::ResolveArray(PDFArray* array) {
  if (!array || !repository_) return;
  for (int32_t i = 0; i < array->Count(); ++i) {
    PDFBase* element = array->Elements(i);
    if (!element || element->ObjectType() != PDFBaseType::IndirectReference) continue;
    // Only plain values take the reference's place: a dictionary, array or stream put
    // into the array could hold the array itself ("5 0 obj << /Rect [5 0 R] >>"), a cycle
    // of references that is never freed.
    PDFBase* value = repository_->ResolveReference(element);
    const PDFBaseType type = value ? value->ObjectType() : PDFBaseType::Null;
    if (type != PDFBaseType::Dictionary && type != PDFBaseType::Array &&
        type != PDFBaseType::Stream)
      array->SetElements(i, value);
  }
}

int32_t PDFReaderDictionary::GetObjectNumber(core::StringView key) const {
  const PDFBase* value = GetValue(key);
  if (!value || value->Number() == 0) return kNotSetValue;
  return value->Number();
}

}  // namespace qv::pdf
