// Widget annotations.
#include "pdf/model/annotations/widget_annotation.h"

#include "pdf/model/document_repository.h"

namespace qv::pdf {

PDFWidgetAnnotation::~PDFWidgetAnnotation() {
  if (registeredIn_) registeredIn_->UnregisterWidget(Number(), this);
}

PDFXForm* PDFWidgetAnnotation::EnsureAppearance() {
  return EnsureAppearanceForm(PDFAnnotationAppearanceState::asNormal);
}

}  // namespace qv::pdf
