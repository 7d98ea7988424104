// Widget annotations.
#include "pdf/model/annotations/widget_annotation.h"

namespace qv::pdf {

PDFXForm* PDFWidgetAnnotation::EnsureAppearance() {
  return EnsureAppearanceForm(PDFAnnotationAppearanceState::asNormal);
}

}  // namespace qv::pdf
