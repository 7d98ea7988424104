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
    if (element && element->ObjectType() == PDFBaseType::IndirectReference)
      array->SetElements(i, repository_->ResolveReference(element));
  }
}

int32_t PDFReaderDictionary::GetObjectNumber(core::StringView key) const {
  const PDFBase* value = GetValue(key);
  if (!value || value->Number() == 0) return kNotSetValue;
  return value->Number();
}

}  // namespace qv::pdf
