// Text and signature fields.
#include "pdf/model/forms/form_fields.h"

#include <mutex>

#include "pdf/objects/utils.h"

namespace qv::pdf {

namespace {

template <typename TField>
Ref<PDFObject> CreateInteractiveFormField(PDFObject* parent, core::StringView) {
  return MakeRef<TField>(parent);
}

}  // namespace

Ref<PDFInteractiveFormSignatureField> PDFInteractiveFormSignatureField::Create(
    PDFInteractiveForm& form, const PDFSignatureFieldInfo& info, PDFWidgetAnnotation* widget) {
  Ref<PDFInteractiveFormSignatureField> field =
      PDFInteractiveFormField::Create<PDFInteractiveFormSignatureField>(
          form, PDFUtils::GenerateGUID(), widget);
  field->info_ = info;
  form.SetSignatureFlags(PDFSignatureFlags::SignaturesExist | PDFSignatureFlags::AppendOnly);
  return field;
}

void RegisterInteractiveFormFieldClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    PDFObjectFactory().Register(u"Tx", &CreateInteractiveFormField<PDFInteractiveFormTextField>);
    PDFObjectFactory().Register(u"Sig",
                                &CreateInteractiveFormField<PDFInteractiveFormSignatureField>);
  });
}

}  // namespace qv::pdf
