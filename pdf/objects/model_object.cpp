// The model-object base and the registry of model classes.
#include "pdf/objects/model_object.h"

#include "pdf/objects/dictionary.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

// Lets model objects find their repository and pass on change reports by climbing the parent
// links, read their entries from parsed values and write themselves out. Read fills an object
// under a lock count that Changed tests, so loading stays silent. Saving goes through CreateValue,
// which makes the dictionary that Write fills.
PDFCustomRepository* PDFObject::GetRepository() const {
  return parent_ ? parent_->GetRepository() : nullptr;
}

void PDFObject::Read(PDFBase* object) {
  if (!object) return;
  SetNumber(object->Number());
  SetGeneration(object->Generation());
  PDFDictionary* dictionary = nullptr;
  if (object->ObjectType() == PDFBaseType::Dictionary) {
    dictionary = static_cast<PDFDictionary*>(object);
  } else if (object->ObjectType() == PDFBaseType::Stream) {
    dictionary = static_cast<PDFStream*>(object)->Dictionary();
  }
  if (dictionary) LockAndRun([&] { ReadDictionary(*dictionary); });
}

void PDFObject::PerformBatchOperation(const std::function<void()>& proc) {
  if (!proc) return;
  if (PDFCustomRepository* repository = GetRepository()) {
    repository->PerformBatchOperation(proc);
    return;
  }
  // Nested batches report once: an inner EndUpdate lowers the count from 2 to 1, so Changed still
  // returns early, and the outer one reaches 0 and reports.
  BeginUpdate();
  try {
    proc();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void PDFObject::Changed(PDFDocumentChanges changes) {
  if (lockCount_ > 0) return;
  if (parent_) parent_->Changed(changes);
}

PDFFactory<PDFObjectClass>& PDFObjectFactory() {
  // Built on the first call, so classes can register from static initialisers in whatever order
  // those run.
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
