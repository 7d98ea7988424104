// The model-object base.
#include "pdf/model/model_object.h"

#include "pdf/model/writer_helper.h"

namespace qv::pdf {

// Looks up the repository by recursing through the parents until one overrides the lookup or none
// is left, and builds an object's written form by passing a new dictionary to its virtual Write.
PDFCustomRepository* PDFObject::GetRepository() const {
  return parent_ ? parent_->GetRepository() : nullptr;
}

Ref<PDFBase> PDFObject::CreateValue(PDFWriterHelper& helper) {
  Ref<PDFWriterDictionary> dictionary = helper.CreateDictionary();
  Write(helper, *dictionary);
  return dictionary;
}

void PDFObject::Write(PDFWriterHelper&, PDFWriterDictionary& dictionary) {
  const core::String typeName = GetTypeName();
  if (!typeName.empty()) dictionary.AddName(u"Type", typeName);
}

}  // namespace qv::pdf
