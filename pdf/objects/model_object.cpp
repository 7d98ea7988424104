// The model-object base and the registry of model classes.
#include "pdf/objects/model_object.h"

#include "pdf/objects/dictionary.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

PDFCustomRepository* PDFObject::GetRepository() const {
  return parent_ ? parent_->GetRepository() : nullptr;
}

void PDFObject::Read(PDFBase* object) {
  if (!object) return;
  SetNumber(object->Number());
  SetGeneration(object->Generation());
  if (object->ObjectType() == PDFBaseType::Dictionary) {
    ReadDictionary(*static_cast<PDFDictionary*>(object));
  } else if (object->ObjectType() == PDFBaseType::Stream) {
    if (PDFDictionary* dictionary = static_cast<PDFStream*>(object)->Dictionary())
      ReadDictionary(*dictionary);
  }
}

PDFFactory<PDFObjectClass>& PDFObjectFactory() {
  static PDFFactory<PDFObjectClass> factory;
  return factory;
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
