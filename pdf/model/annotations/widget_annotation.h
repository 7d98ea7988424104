// The widget annotation: how a form field shows on a page.
#pragma once

#include "pdf/model/annotations/annotation_base.h"

namespace qv::pdf {

class PDFWidgetAnnotation : public PDFCustomAnnotation {
 public:
  using PDFCustomAnnotation::PDFCustomAnnotation;
  core::String GetTypeName() const override { return u"Widget"; }
  // The normal appearance, made and rebuilt when it is missing or empty.
  PDFXForm* EnsureAppearance();
};

}  // namespace qv::pdf
