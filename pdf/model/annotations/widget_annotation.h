// The widget annotation: how a form field shows on a page.
#pragma once

#include "pdf/model/annotations/annotation_base.h"

namespace qv::pdf {

class PDFDocumentRepository;
class PDFInteractiveFormField;

class PDFWidgetAnnotation : public PDFCustomAnnotation {
 public:
  using PDFCustomAnnotation::PDFCustomAnnotation;
  ~PDFWidgetAnnotation() override;
  core::String GetTypeName() const override { return u"Widget"; }
  // The normal appearance, made and rebuilt when it is missing or empty.
  PDFXForm* EnsureAppearance();
  // The field the widget shows; null for a widget no form field claimed.
  PDFInteractiveFormField* Field() const { return field_; }
  void SetField(PDFInteractiveFormField* field) { field_ = field; }

 private:
  friend class PDFDocumentRepository;
  PDFInteractiveFormField* field_ = nullptr;
  // The repository that lists the widget under its number.
  PDFDocumentRepository* registeredIn_ = nullptr;
};

}  // namespace qv::pdf
