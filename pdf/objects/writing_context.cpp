// The neutral writing context.
#include "pdf/objects/writing_context.h"

#include "pdf/objects/model_object.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

// --- Neutral context -------------------------------------------------------------------

IPDFWriterContext& PDFWritingContext::GetDefault() {
  // Answers each question about numbers and names with what the object or name already has, so
  // nothing is renumbered or renamed. The one instance is made on the first call and can serve all
  // callers, having no fields to share.
  static PDFWritingContext instance;  // holds no state
  return instance;
}

core::String PDFWritingContext::GetTreeKey(PDFCustomTree*, core::StringView key) {
  return core::String(key);
}

// Nothing to note down, as destination names are not mapped here.
void PDFWritingContext::RegisterDestinationName(core::StringView) {}

void PDFWritingContext::AddResourceReference(PDFWriterDictionary& dictionary, PDFObject* object,
                                             core::StringView key, core::StringView) {
  // The number comes from the context of the dictionary's own helper, which need not be this one.
  // A null object leaves the key out.
  dictionary.AddReference(key, object);
}

core::String PDFWritingContext::GetDestinationName(core::StringView name) {
  return core::String(name);
}

int32_t PDFWritingContext::GetObjectNumber(PDFObject* object) {
  // The object must not be null; RegisterIndirectObject returns before this call when it is.
  return object->Number();
}

core::String PDFWritingContext::GetColorSpaceName(core::StringView name) {
  return core::String(name);
}

core::String PDFWritingContext::GetFontName(core::StringView name) {
  return core::String(name);
}

core::String PDFWritingContext::GetFormFieldName(core::StringView name) {
  return core::String(name);
}

core::String PDFWritingContext::GetGraphicsStateParametersName(core::StringView name) {
  return core::String(name);
}

core::String PDFWritingContext::GetPatternName(core::StringView name) {
  return core::String(name);
}

core::String PDFWritingContext::GetShadingName(core::StringView name) {
  return core::String(name);
}

core::String PDFWritingContext::GetXObjectName(core::StringView name) {
  return core::String(name);
}

}  // namespace qv::pdf
