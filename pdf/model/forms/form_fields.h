// The typed fields of the form that the form base creates: text fields ("Tx") and
// signature fields ("Sig").
#pragma once

#include "pdf/model/forms/form_base.h"
#include "pdf/model/security_options.h"

namespace qv::pdf {

class PDFInteractiveFormTextField : public PDFInteractiveFormField {
 public:
  using PDFInteractiveFormField::PDFInteractiveFormField;
  core::String GetTypeName() const override { return u"Tx"; }
  PDFInteractiveFormFieldType FieldType() const override {
    return PDFInteractiveFormFieldType::ftText;
  }
  core::String Text() const { return GetEditValue().Text(); }
};

// A signature field made for signing: named by a new GUID, it marks the form as holding
// signatures that are only to be appended to.
class PDFInteractiveFormSignatureField : public PDFInteractiveFormField {
 public:
  using PDFInteractiveFormField::PDFInteractiveFormField;
  core::String GetTypeName() const override { return u"Sig"; }
  PDFInteractiveFormFieldType FieldType() const override {
    return PDFInteractiveFormFieldType::ftSignature;
  }
  static Ref<PDFInteractiveFormSignatureField> Create(PDFInteractiveForm& form,
                                                      const PDFSignatureFieldInfo& info,
                                                      PDFWidgetAnnotation* widget);
  // The signing request the field was made for; empty for a field read from a file.
  const PDFSignatureFieldInfo& SignatureInfo() const { return info_; }

 private:
  PDFSignatureFieldInfo info_;
};

// Registers the field classes with the model object factory under their type names, once.
void RegisterInteractiveFormFieldClasses();

}  // namespace qv::pdf
